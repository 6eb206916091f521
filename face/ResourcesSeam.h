#pragma once
// Stand-in for the picture resources until they reach this branch: the six keyboard
// pictures by name from one folder, kept once found, each missing name warned once.
// Swapped for face/Resources.h on merge.

#include <QImage>
#include <QString>

namespace Tarvo::Resources {

void setFolder(const QString& path);
const QImage* KxNxN();
const QImage* KxUxN();
const QImage* KxNxF();
const QImage* KxUxF();
const QImage* KxNxG();
const QImage* KxUxG();

} // namespace Tarvo::Resources
