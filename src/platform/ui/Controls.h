#pragma once
// Kinds shared by the program's controls and windows, with the platform's names.

// Where a control sits in its parent.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A control's or a window's border.
enum TBorderStyle { bsNone, bsSingle };
