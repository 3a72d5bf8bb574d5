#pragma once
// The screen cursor: one cursor for the whole application, as the program's
// code sets it around long operations (the SQL-wait cursor) and restores it.

enum TCursor { crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17 };

class TScreen
{
public:
    TCursor Cursor() const { return m_cursor; }
    // crDefault removes the application-wide cursor; any other shows it over
    // every window (the hour-glass and the SQL-wait cursor are Qt's wait cursor).
    void setCursor(TCursor cursor);

private:
    TCursor m_cursor = crDefault;
};

extern TScreen Screen;
