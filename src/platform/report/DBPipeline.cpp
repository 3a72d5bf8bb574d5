/*
 * Reads a layout's fields through the bound data set, which the pipeline only points to and never
 * owns.
 */
#include "platform/report/DBPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/os/Exceptions.h"

bool TDBPipeline::HasData() const
{
    return m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
}

TField *TDBPipeline::FieldByName(const QString &name) const
{
    // Without a bound data set, the error names both the pipeline and the field.
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Pipeline %1 sem conjunto de dados ao ler o campo %2").arg(UserName, name));
    return m_dataSet->FieldByName(name);
}
