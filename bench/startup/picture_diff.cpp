// Compares the PNGs of two folders pixel by pixel (same names, same sizes) and prints, per
// picture, the largest difference in each channel and how many pixels differ by more than 2.
// Usage: picture_diff <before-folder> <after-folder>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Walks the before folder's PNGs in name order, pairs each with the file of the same name in the
// after folder, and keeps each channel's largest absolute difference per picture and across all of
// them; the exit status is 1 when any picture could not be compared, whatever the differences.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <before-folder> <after-folder>\n", argv[0]);
        return 2;
    }
    const QDir before(QString::fromLocal8Bit(argv[1])), after(QString::fromLocal8Bit(argv[2]));
    int worst[4] = {0, 0, 0, 0};
    bool failed = false;
    std::printf("%-20s %5s %5s %5s %5s %10s\n", "picture", "R", "G", "B", "A", "pixels>2");
    for (const QString& name : before.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        // Both are brought to non-premultiplied 32-bit ARGB, so each scan line reads as QRgb
        // values whatever format the files hold.
        const QImage a = QImage(before.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        const QImage b = QImage(after.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        // A PNG found only in the after folder is never listed, as only the before folder is
        // walked.
        if (a.isNull() || b.isNull() || a.size() != b.size()) {
            std::printf("%-20s missing or of another size\n", qPrintable(name));
            failed = true;
            continue;
        }
        int most[4] = {0, 0, 0, 0};
        long over = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d[4] = {
                    std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                    std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))};
                for (int c = 0; c < 4; ++c) most[c] = std::max(most[c], d[c]);
                // A pixel counts once, by its largest channel: red off by 3 counts, while all four
                // off by 2 does not.
                if (*std::max_element(d, d + 4) > 2) ++over;
            }
        }
        for (int c = 0; c < 4; ++c) worst[c] = std::max(worst[c], most[c]);
        std::printf("%-20s %5d %5d %5d %5d %10ld\n", qPrintable(name), most[0], most[1], most[2], most[3],
                    over);
    }
    // Skipped pictures add nothing here.
    std::printf("%-20s %5d %5d %5d %5d\n", "largest", worst[0], worst[1], worst[2], worst[3]);
    return failed ? 1 : 0;
}
