// The "自定义" tab's hold on the live preview, and the picture dialog its pages
// share (each page is a class of its own).
#include "TForm1.h"

#include <QImage>
#include <QImageReader>

#include "ButtonsPage.h"
#include "PreviewDescription.h"
#include "TForm2.h"
#include "ToolbarPage.h"
#include "compiler/core/project.h"
#include "UiText.h"

namespace {
const char *const PictureFilter = "位图 (*.Bmp)  |*.bmp";
} // namespace

void TForm1::updatePreview() {
    if (!m_preview)
        return;
    PreviewDescription preview;
    preview.record = &m_project->record;
    for (int n = 1; n <= 10; ++n)
        preview.buttonPictures[static_cast<std::size_t>(n - 1)] = m_buttons->buttonPicture(n);
    preview.logo = m_toolbar->logoPicture();
    m_preview->updatemyform(preview);
}

void TForm1::dxButton19Click() {
    if (!m_preview)
        return;
    if (m_preview->isVisible()) {
        m_preview->hide();
        return;
    }
    if (!m_previewPlaced) {
        // Centred on the main window the first time it shows.
        m_preview->move(frameGeometry().center() - m_preview->rect().center());
        m_previewPlaced = true;
    }
    m_preview->show();
    updatePreview();
}

// The picture dialog of the appearance pages. The chosen file and its picture;
// an empty path when cancelled or when the file is no picture (said in a message).
std::pair<QString, QPixmap> TForm1::choosePicture() {
    const QString chosen =
        m_dialogs->openFile(this, QString(), startFolder(), uiText(PictureFilter));
    if (chosen.isEmpty())
        return {};
    QImageReader reader(chosen);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_dialogs->message(this, chosen + QStringLiteral(": ") + reader.errorString(),
                           Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return {};
    }
    return {chosen, QPixmap::fromImage(picture)};
}
