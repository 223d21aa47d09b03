#pragma once
// A pause that keeps the window layer's events flowing.
#include <functional>

namespace ebook::platform {

// The event pump of the window layer; logic code never links a toolkit.
using MessagePump = std::function<void()>;
// Keeps calling `pump` until `milliseconds` have passed (sleeping briefly
// between calls). Without a pump it just sleeps.
void Delay(int milliseconds, const MessagePump &pump);

} // namespace ebook::platform
