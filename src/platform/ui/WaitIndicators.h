#pragma once
// Wait windows and the busy cursor say "working, do not touch"; they are
// put away before anything asks the user something (a message box, a file
// dialog, a preview), so no question opens under them.

class QWidget;

// Makes the window one of the wait indicators.
void MarkWaitWindow(QWidget *window);
// Hides every wait window on screen and takes the busy cursor away.
void PutAwayWaitIndicators();
