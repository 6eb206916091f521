#pragma once
// A picture made on its first look rather than when it is set: the keys' design-size
// cuts are only looked at by tests, and reading whole keyboards for them is the larger
// part of opening the face.

#include <QColor>
#include <QImage>
#include <QSize>

#include <functional>
#include <utility>

namespace Tarvo {

class DeferredPicture {
public:
    DeferredPicture& operator=(QImage picture) {
        picture_ = std::move(picture);
        make_ = nullptr;
        return *this;
    }
    // Forgets the picture; make gives it at the next look.
    void defer(std::function<QImage()> make) {
        picture_ = QImage();
        make_ = std::move(make);
    }

    const QImage& get() const {
        if (make_) picture_ = std::exchange(make_, nullptr)();
        return picture_;
    }
    operator const QImage&() const { return get(); }
    bool isNull() const { return get().isNull(); }
    QSize size() const { return get().size(); }
    QColor pixelColor(int x, int y) const { return get().pixelColor(x, y); }
    bool operator==(const QImage& other) const { return get() == other; }

private:
    mutable QImage picture_;
    mutable std::function<QImage()> make_;
};

} // namespace Tarvo
