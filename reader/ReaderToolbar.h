#pragma once
// The reader's toolbar: ten speed buttons placed as the DATA string says,
// their colours and pictures, and the author's logo at the right edge.
#include "container/bytes.h"
#include "reader/core/reader_settings.h"

#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QToolButton;

namespace ebook::reader {

class ReaderToolbar : public QFrame {
    Q_OBJECT
  public:
    explicit ReaderToolbar(QWidget *parent);

    // Button 1..kButtonCount (button 10 is SpeedButton12).
    QToolButton *button(int number) const { return buttons_[static_cast<std::size_t>(number - 1)]; }
    void SetCaptions(const std::array<std::string, kButtonCount> &captions);
    // Sizes, colours, places and pictures from `settings`; `block` gives a
    // block's bytes (empty when missing or damaged), `problem` takes what
    // could not be used.
    void Apply(const ReaderSettings &settings, const std::function<Bytes(const char *)> &block,
               const std::function<void(const QString &)> &problem);

  signals:
    void logoClicked();

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ApplyColours(const ReaderSettings &settings,
                      const std::function<void(const QString &)> &problem);
    void ApplyLogo(const ReaderSettings &settings, const std::function<Bytes(const char *)> &block,
                   const std::function<void(const QString &)> &problem);
    void ApplyPictures(const std::function<Bytes(const char *)> &block,
                       const std::function<void(const QString &)> &problem);
    void PlaceLogo();

    std::array<QToolButton *, kButtonCount> buttons_{}; // by button number - 1
    QLabel *Image1_ = nullptr;
    bool logoFromBook_ = false;
};

} // namespace ebook::reader
