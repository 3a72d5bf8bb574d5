#pragma once
// A named data pipeline: what a report layout reads its fields from. It
// points at a data set (usually a client data set) and can be re-bound to
// another one before a print, so one layout serves several data sets.

#include <QString>

class TDataSet;
class TField;

class TDBPipeline
{
public:
    explicit TDBPipeline(QString userName = QString(), TDataSet *dataSet = nullptr)
        : UserName(std::move(userName)), m_dataSet(dataSet)
    {
    }

    QString UserName;   // the name layouts and users know the pipeline by

    TDataSet *DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }

    // True when the data set is open and holds at least one record.
    bool HasData() const;
    // The field of the current record; raises the data set's own error for
    // an unknown name or a closed data set.
    TField *FieldByName(const QString &name) const;

private:
    TDataSet *m_dataSet;
};
