#include "reader/TeProtocol.h"

#include "container/errors.h"
#include "platform/charset.h"
#include "reader/BlockReply.h"
#include "reader/PageType.h"
#include "reader/core/page_name.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <algorithm>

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
bool WantsRanges(const QByteArray &mimeType) {
    return mimeType.startsWith("audio/") || mimeType.startsWith("video/");
}

// How much of a text page is looked at for its charset.
constexpr qsizetype kCharsetBytes = 64 * 1024;

// The engine works out most charsets of a page that declares none, but never
// UTF-8 on an address that is not a local file: such pages would show in the
// system language's charset. Text that is UTF-8 is therefore named so; all
// other undeclared text stays with the engine.
QByteArray WithCharset(const QByteArray &type, BlockReply &device) {
    if (!type.startsWith("text/"))
        return type;
    QByteArray head = device.Peek(kCharsetBytes);
    const std::string_view bytes(head.constData(), static_cast<std::size_t>(head.size()));
    const bool html = type == "text/html";
    if (!(html ? platform::DeclaredCharset(bytes) : platform::BomCharset(bytes)).empty())
        return type;
    // A cut at the end of the look may split a character.
    qsizetype end = head.size();
    if (!device.PeekedWhole()) {
        while (end > 0 && static_cast<unsigned char>(head[end - 1]) >= 0x80)
            --end;
    }
    const std::string_view whole = bytes.substr(0, static_cast<std::size_t>(end));
    const bool ascii = std::all_of(whole.begin(), whole.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && platform::DetectCharset(whole) == "UTF-8")
        return type + "; charset=utf-8";
    return type;
}
} // namespace

TeProtocol::TeProtocol(const BlockIndex &image, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), image_(image) {}

TeProtocol::Reply TeProtocol::Open(const QUrl &url) const {
    const std::string encoded = url.path(QUrl::FullyEncoded).toStdString();
    // The path starts with the "/" that ends the prefix.
    const std::string name = PageNameFromAddress(encoded.empty() ? encoded : encoded.substr(1));
    const QString pageName = QString::fromStdString(name);
    const auto found = image_.Locate(name);
    if (!found)
        return {PageMimeType(pageName, {}, true), Buffered({})};
    auto device = std::make_unique<BlockReply>(found->bytes);
    try {
        const QByteArray head = device->Peek(kSniffBytes);
        QByteArray type = PageMimeType(pageName, head, device->PeekedWhole());
        if (WantsRanges(type)) {
            const auto known = mediaSizes_.find(found->bytes.data());
            device->MakeSeekable(known == mediaSizes_.end() ? -1 : known->second);
            mediaSizes_[found->bytes.data()] = device->size();
        } else
            type = WithCharset(type, *device);
        return {std::move(type), std::move(device)};
    } catch (const DecompressionError &e) {
        return {"text/plain", Buffered(QStringLiteral("cannot decompress block %1: %2")
                                           .arg(pageName, QString::fromUtf8(e.what()))
                                           .toUtf8())};
    }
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
}

} // namespace ebook::reader
