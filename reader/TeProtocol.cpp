#include "reader/TeProtocol.h"

#include "container/book_end.h"
#include "container/errors.h"
#include "reader/BlockReply.h"
#include "reader/ReaderText.h"
#include "reader/core/page_name.h"
#include "reader/core/page_reply.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace ebook::reader {

namespace {
std::unique_ptr<QIODevice> Buffered(const QByteArray &bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Media elements ask for byte ranges (seeking); they get a device that knows
// its size.
bool WantsRanges(const std::string &mimeType) {
    return mimeType.rfind("audio/", 0) == 0 || mimeType.rfind("video/", 0) == 0;
}

QString CannotInflate(const QString &pageName, const QString &reason) {
    return readerText("页面 %1 的数据无法解压（%2）。").arg(pageName, reason);
}

QByteArray ToByteArray(const std::string &text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

TeProtocol::TeProtocol(const BlockIndex &image, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), image_(image), book_(CheckBookEnd(image)) {}

QByteArray TeProtocol::DamagedPage(const QString &detail) {
    const QString title = readerText("电子书已损坏").toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1 id=\"damaged\">%1</h1><p id=\"detail\">%2</p>"
                          "</body></html>")
        .arg(title, detail.toHtmlEscaped())
        .toUtf8();
}

TeProtocol::Reply TeProtocol::Open(const QUrl &url) const {
    const std::string encoded = url.path(QUrl::FullyEncoded).toStdString();
    // The path starts with the "/" that ends the prefix.
    const std::string name = PageNameFromAddress(encoded.empty() ? encoded : encoded.substr(1));
    const QString pageName = QString::fromStdString(name);
    PageReply page = ReplyForPage(image_, name);
    QString problem;
    switch (page.outcome) {
    case PageOutcome::Missing:
        if (book_ == BookState::CutShort)
            problem = readerText("本电子书的文件不完整（也许下载或复制时中断了），页面 %1 已缺失。")
                          .arg(pageName);
        else if (book_ == BookState::Damaged)
            problem = readerText("本电子书已损坏，页面 %1 已缺失。").arg(pageName);
        else
            return {ToByteArray(page.type), Buffered({}), {}};
        break;
    case PageOutcome::Damaged:
        problem = page.damage ? CannotInflate(pageName, errorText(*page.damage))
                              : readerText("页面 %1 的数据不完整。").arg(pageName);
        break;
    case PageOutcome::TooLarge:
        problem = readerText("页面 %1 解压后超过 %2 MB，不予显示。")
                      .arg(pageName)
                      .arg(kDocumentCap >> 20);
        break;
    case PageOutcome::Page:
        break;
    }
    if (!problem.isEmpty())
        return {"text/html; charset=utf-8", Buffered(DamagedPage(problem)), problem};
    auto device = std::make_unique<BlockReply>(page.payload);
    if (WantsRanges(page.type)) {
        try {
            const auto known = mediaSizes_.find(page.payload.data());
            device->MakeSeekable(known == mediaSizes_.end() ? -1 : known->second);
            mediaSizes_[page.payload.data()] = device->size();
        } catch (const DecompressionError &e) {
            problem = CannotInflate(pageName, errorText(e.kind()));
            return {"text/html; charset=utf-8", Buffered(DamagedPage(problem)), problem};
        }
    }
    return {ToByteArray(page.type), std::move(device), {}};
}

TeProtocol::Answer TeProtocol::Serve(const QUrl &url) const {
    Reply reply = Open(url);
    return {reply.mimeType, reply.device->readAll()};
}

void TeProtocol::requestStarted(QWebEngineUrlRequestJob *job) {
    Reply reply = Open(job->requestUrl());
    QIODevice *device = reply.device.release();
    device->setParent(job); // lives as long as the request
    job->reply(reply.mimeType, device);
    if (!reply.problem.isEmpty())
        emit damaged(reply.problem);
}

} // namespace ebook::reader
