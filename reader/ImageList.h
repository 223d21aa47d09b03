#pragma once
// A named list of small pictures shared by the controls that show them (the
// table of contents takes its book and page images from one).
#include <QIcon>
#include <QObject>
#include <vector>

namespace ebook::reader {

// No signals or slots: a plain QObject so that it carries an object name.
class ImageList : public QObject {
  public:
    ImageList(std::vector<QIcon> images, QObject *parent)
        : QObject(parent), images_(std::move(images)) {}

    const std::vector<QIcon> &images() const { return images_; }
    QIcon at(std::size_t index) const { return index < images_.size() ? images_[index] : QIcon(); }

  private:
    std::vector<QIcon> images_;
};

} // namespace ebook::reader
