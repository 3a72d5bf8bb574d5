#pragma once
// Unit Intercept.Tclientdataset: a client data set of the same name as the
// platform's, for the units that want its extra behaviour: the entity
// number goes into a parameter DB and into new rows, new rows get a
// temporary negative key, the key columns are flagged for the provider, and
// in design mode the required fields left empty are listed before a post.

#include "platform/db/ClientDataSet.h"

#include <QString>
#include <functional>

namespace Intercept {

class TClientDataSet : public ::TClientDataSet
{
public:
    TClientDataSet() = default;

    // Where the entity number of the current entity (dm.Cadcli.DB) comes
    // from; the main data module installs its reader. Without one: -1, the
    // number of a database without the multi-entity structure.
    static void SetEntityNumberSource(std::function<int()> source);
    static int EntityNumber();

    // A temporary key for a new row: from -1 to -10000 and not held by any
    // row of this data set (below -10000 only when all of those are taken).
    qint64 ChaveTemporaria() const;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforePost() override;
    void DoOnNewRecord() override;

private:
    void MarcaChave(const QString &campo);
    QString GetPK();
    QString GetCampoDB();
    void VerificaRequeridos();

    QString FPK;   // key column found after opening
    QString FDB;   // entity-number column found after opening
};

}  // namespace Intercept
