#pragma once
// The link of a data-aware control to one field of a data set: it tells
// the control when the data set's current row or data changed, and puts
// the data set into edit state (insert state when it has no row) before
// the control writes the field. The control must drop the link (setDataSet
// with null, or its own destruction) before the data set goes.

#include <QString>
#include <functional>

class TDataSet;
class TField;

class TFieldDataLink
{
public:
    explicit TFieldDataLink(std::function<void()> onDataChange);
    ~TFieldDataLink();
    TFieldDataLink(const TFieldDataLink &) = delete;
    TFieldDataLink &operator=(const TFieldDataLink &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet *dataSet);
    QString DataField() const { return m_dataField; }
    void setDataField(const QString &fieldName);

    // The linked field of the open data set; null otherwise.
    TField *Field() const;
    // The data set is in edit or insert state.
    bool Editing() const;
    // Puts the open data set into edit state (insert state when empty);
    // false without a field to write.
    bool Edit();

private:
    void Changed();

    std::function<void()> m_onDataChange;
    TDataSet *m_dataSet = nullptr;
    QString m_dataField;
    int m_listener = 0;
};
