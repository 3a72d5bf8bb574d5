#pragma once
// What assistive technology sees of a data-aware grid: a table of header and
// data cells laid out as Qt's item views number them (so the view's own focus
// events name the right cell), named by the label that names the grid.
// Selecting a row or a cell, or focusing a cell, through it makes that row
// the grid's current one, so the data set's record follows as it does for a
// click.

class QAccessibleInterface;
class QObject;
class QString;

// The accessibility factory of TDBGrid; installed by the first grid.
QAccessibleInterface *DBGridAccessibleFactory(const QString &className, QObject *object);
