#pragma once
// Reads the frames of the browser control's window: where the frame that
// navigates sits, the pages around it, and every frame's address, so the
// reader can tell whether a book page alone may have asked for a navigation.
#include "reader/core/frame_request.h"

#include <windows.h>
#include <exdisp.h>

namespace ebook::reader {

// The COM identity of an object (the same for every interface of it), for
// comparisons only: no reference is kept.
IUnknown *IdentityOf(IUnknown *object);

// Fills frameKnown, frameAddress, aroundAddresses and windowFrames for the
// navigation of `frame` (the control's pDisp) inside the window of `top`.
// A frame that is neither the top nor found among the top's frames stays
// unknown; a frame whose document cannot be read counts as one from
// elsewhere (its own frames cannot be told).
FrameNavigation DescribeFrames(IWebBrowser2 *top, IDispatch *frame);

} // namespace ebook::reader
