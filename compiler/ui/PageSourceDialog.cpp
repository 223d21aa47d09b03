#include "PageSourceDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "StringConversion.h"
#include "UiText.h"
#include "container/file_io.h"
#include "reader/core/page_charset.h"

namespace {
// Pages past this are shown in their first part: no page of a book comes near.
constexpr std::uint64_t kShownBytes = 32u << 20;
} // namespace

PageSourceDialog::PageSourceDialog(Opener opener, QWidget *parent)
    : QDialog(parent), m_opener(std::move(opener)) {
    setObjectName(QStringLiteral("pageSource"));
    setWindowTitle(uiText("页面"));
    resize(760, 520);
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("pageSourceWhere"));
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("pageSourceText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *browser = buttons->addButton(uiText("在浏览器中打开"), QDialogButtonBox::ActionRole);
    browser->setObjectName(QStringLiteral("openInBrowser"));
    auto *inList = buttons->addButton(uiText("在文件列表中显示"), QDialogButtonBox::ActionRole);
    inList->setObjectName(QStringLiteral("showInFileList"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browser, &QPushButton::clicked, this, [this] {
        if (m_opener && !m_file.isEmpty())
            m_opener(toStd(m_file));
    });
    connect(inList, &QPushButton::clicked, this, [this] {
        emit showInFileList(m_page);
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_where);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
}

void PageSourceDialog::showPage(const QString &file, const QString &page, int line) {
    m_file = file;
    m_page = page;
    QString text;
    try {
        ebook::RegularFile in(toStd(file));
        std::string bytes(static_cast<std::size_t>(std::min(in.size(), kShownBytes)), '\0');
        bytes.resize(in.Read(bytes.data(), bytes.size()));
        text = toQ(ebook::reader::PageTextToUtf8(bytes, true));
    } catch (const std::exception &error) {
        text = toQ(error.what());
        line = 0;
    }
    m_text->setPlainText(text);
    m_where->setText(line > 0 ? uiText("%1，第 %2 行").arg(page).arg(line) : page);
    setWindowTitle(page);
    const QTextBlock block = m_text->document()->findBlockByNumber(std::max(line - 1, 0));
    QTextCursor cursor(block);
    m_text->setTextCursor(cursor);
    if (line > 0) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        mark.format.setBackground(QColor(255, 236, 150));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        m_text->setExtraSelections({mark});
    } else {
        m_text->setExtraSelections({});
    }
    show();
    raise();
    activateWindow();
    m_text->centerCursor();
}
