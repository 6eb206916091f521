/*
 * Keeps one lazily loaded picture per picture row of the resource table in a static store, and
 * gathers the names of pictures that could not be read into one report per event. Each read first
 * tries an undecoded copy in the folder's drawn subfolder, stamped by the PNG, and then the PNG
 * itself; a found picture is converted to premultiplied ARGB. A missing picture is not kept, so
 * every later request reads again, but its name is reported only once until setFolder resets the
 * store. The report goes to the installed callback, or else to a warning box.
 */
#include "face/Resources.h"

#include "common/ProgramFiles.h"
#include "face/FacePictures.h"
#include "common/ResourceTable.h"
#include "common/WindowPlacement.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace Tarvo::Resources {
namespace {

struct Slot {
    std::unique_ptr<QImage> pic;
    bool reported = false; // the picture was named in a missing report
};

struct Store {
    std::optional<QString> folder;
    int generation = 0; // counts folder changes
    // One slot per table row, indexed by the row rowOf finds.
    std::array<Slot, kResourceTable.size()> entries;
    QStringList missing; // names waiting for the next report
    MissingReport report;
};

Store& store() {
    static Store s;
    return s;
}

std::optional<std::size_t> rowOf(std::string_view name, ResourceKind kind) {
    for (std::size_t i = 0; i < kResourceTable.size(); ++i)
        if (kResourceTable[i].name == name && kResourceTable[i].kind == kind) return i;
    return std::nullopt;
}

QString pathOf(std::string_view name, const char* extension) {
    return folder() + '/' + QString::fromUtf8(name) + extension;
}

void showMissingBox(const QStringList& names) {
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
                                QStringLiteral("These pictures are missing from %1:\n%2")
                                    .arg(folder(), names.join(QStringLiteral(", "))));
    box->setObjectName(QStringLiteral("missingPicturesBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without focus, so a key held while it appears still gets its release.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setModal(false);
    Tarvo::openOverMainWindow(*box);
    box->show();
}

void flushMissing() {
    Store& s = store();
    if (s.missing.isEmpty()) return;
    // Taking the list out first leaves it empty, so a name noted during the report starts a new
    // list and schedules a new flush.
    const QStringList names = std::exchange(s.missing, {});
    if (s.report) s.report(names);
    else showMissingBox(names);
}

// Names the picture in the next report, which runs once the current event is done.
void noteMissing(Slot& slot, std::string_view name) {
    if (slot.reported) return;
    slot.reported = true;
    Store& s = store();
    // Only the first name of a batch schedules the flush; names noted later in the same event just
    // join the list.
    if (s.missing.isEmpty()) QTimer::singleShot(0, qApp, flushMissing);
    s.missing << QString::fromUtf8(name);
}

} // namespace

QString folder() {
    const Store& s = store();
    return s.folder ? *s.folder : ProgramFiles::resources();
}

void setFolder(const QString& path) {
    Store& s = store();
    // Resetting the slots also clears every reported flag, so a picture missing from the new
    // folder is reported again.
    s.entries = {};
    ++s.generation;
    s.missing.clear();
    s.folder = path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

int folderGeneration() { return store().generation; }

void setMissingReport(MissingReport report) { store().report = std::move(report); }

namespace {

// The picture as the generator also wrote it undecoded (the display characters), else
// decoded from its PNG.
QImage read(std::string_view name, const ResourceRow& row) {
    const QString png = pathOf(name, ".png");
    const QSize size(row.width, row.height);
    const PictureId id{row.name, PictureKind::Full};
    QImage plain =
        readPictureFile(folder() + QStringLiteral("/drawn/") + pictureFileName(id, size), size, stampOf(png));
    // A null undecoded read, whatever its cause, falls back to decoding the PNG, which also gives
    // a null image when the PNG is missing.
    return plain.isNull() ? QImage(png) : plain;
}

} // namespace

QImage load(std::string_view name) {
    const auto row = rowOf(name, ResourceKind::Picture);
    if (!row) return {};
    QImage image = read(name, kResourceTable[*row]);
    if (image.isNull()) noteMissing(store().entries[*row], name);
    else image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

void reportMissing(std::string_view name) {
    if (const auto row = rowOf(name, ResourceKind::Picture)) noteMissing(store().entries[*row], name);
}

const QImage* picture(std::string_view name) {
    const auto row = rowOf(name, ResourceKind::Picture);
    if (!row) return nullptr;
    Slot& slot = store().entries[*row];
    if (!slot.pic) {
        QImage image = read(name, kResourceTable[*row]);
        if (image.isNull()) {
            noteMissing(slot, name);
            return nullptr;
        }
        // In place: a second copy of a whole keyboard would only raise the peak.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        slot.pic = std::make_unique<QImage>(std::move(image));
    }
    return slot.pic.get();
}

const QImage* d07() { return picture("d07"); }
const QImage* cE() { return picture("cE"); }
const QImage* DspFrm() { return picture("DspFrm"); }
const QImage* KxNxN() { return picture("KxNxN"); }
const QImage* KxUxN() { return picture("KxUxN"); }
const QImage* KxUxF() { return picture("KxUxF"); }
const QImage* buBlack() { return picture("buBlack"); }
const QImage* buGreen() { return picture("buGreen"); }

} // namespace Tarvo::Resources
