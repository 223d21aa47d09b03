#pragma once
// The zoom levels Ctrl+plus and Ctrl+minus step through, as browsers offer
// them (25 % to 500 %).
namespace ebook::reader {

// The level after `current` one step in (`step` > 0) or out (< 0); 1.0 for a
// step of 0 (Ctrl+0). A level between two steps moves to the nearer one in
// that direction; at either end the level stays.
double NextZoom(double current, int step);

} // namespace ebook::reader
