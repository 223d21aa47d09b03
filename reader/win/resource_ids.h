#pragma once
// Resource numbers shared by the resource script and the code.
// The default pictures of toolbar buttons 1..10 (PNG), in button order.
#define IDR_BUTTON_PICTURE_1 1001
// The default logo (PNG).
#define IDR_LOGO 1011
