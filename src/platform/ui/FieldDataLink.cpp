/*
 * Holds one listener registration on the linked data set and calls the control's callback on each
 * data set notification, and also whenever the data set or the field name is changed. Field looks
 * the field up by name on every call.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/db/DataSet.h"

TFieldDataLink::TFieldDataLink(std::function<void()> onDataChange)
    : m_onDataChange(std::move(onDataChange))
{
}

TFieldDataLink::~TFieldDataLink()
{
    // No notification: the control that owns the link is going.
    if (m_dataSet && m_listener)
        m_dataSet->RemoveListener(m_listener);
}

void TFieldDataLink::setDataSet(TDataSet *dataSet)
{
    if (m_dataSet && m_listener)
        m_dataSet->RemoveListener(m_listener);
    m_dataSet = dataSet;
    // m_listener stays 0 without a data set, and the removal checks rely on that.
    m_listener = m_dataSet ? m_dataSet->AddListener([this] { Changed(); }) : 0;
    Changed();
}

void TFieldDataLink::setDataField(const QString &fieldName)
{
    m_dataField = fieldName;
    Changed();
}

TField *TFieldDataLink::Field() const
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataField.isEmpty())
        return nullptr;
    return m_dataSet->FindField(m_dataField);
}

bool TFieldDataLink::Editing() const
{
    return m_dataSet && (m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert);
}

bool TFieldDataLink::Edit()
{
    if (!Field())
        return false;
    if (!Editing())
        m_dataSet->Edit();
    return true;
}

void TFieldDataLink::Changed()
{
    if (m_onDataChange)
        m_onDataChange();
}
