/*
 * Extends the platform client data set through its open, new-record and post hooks. After each
 * open it finds the key column (the first PK_ name, skipping two) and the DB column and flags both
 * for the provider; before opening it fills a DB parameter. New rows get the entity number and a
 * negative temporary key that no row holds. The entity number comes from one callback shared by
 * every instance.
 */
#include "base/Intercept.Tclientdataset.h"

#include "platform/db/KeyColumnRule.h"
#include "platform/os/Dialogs.h"

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

namespace Intercept {

namespace {

// A function-local static, built on first use and shared by all instances; it stays empty until
// SetEntityNumberSource is called.
std::function<int()> &entityNumberSource()
{
    static std::function<int()> source;
    return source;
}

}  // namespace

void TClientDataSet::SetEntityNumberSource(std::function<int()> source)
{
    entityNumberSource() = std::move(source);
}

int TClientDataSet::EntityNumber()
{
    const auto &source = entityNumberSource();
    return source ? source() : -1;
}

void TClientDataSet::MarcaChave(const QString &campo)
{
    // Without fields there is nothing to flag. A missing column is added as a field, typed Integer
    // for DB and Largeint otherwise.
    if (FieldCount() == 0)
        return;
    TField *field = FindField(campo);
    if (!field)
        field = AddField(campo, campo == QLatin1String("DB") ? ftInteger : ftLargeint);
    // Replaces the field's flags: in updates, in the WHERE clause and as key.
    field->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
}

QString TClientDataSet::GetPK()
{
    // Kept while the statement still has that column; a data set reopened
    // on another table finds that table's key.
    if (!FPK.isEmpty() && FieldDefs.IndexOf(FPK) >= 0)
        return FPK;
    FPK.clear();
    for (int i = 0; i < FieldDefs.Count(); ++i) {
        const QString nome = FieldDefs[i].Name.toUpper();
        // PK_AD_REQ and PK_ORIGEM are passed over, so a table that also has its own PK_ column
        // gets that one; the first match in FieldDefs order wins.
        if (nome.startsWith(QLatin1String("PK_")) && nome != QLatin1String("PK_AD_REQ")
            && nome != QLatin1String("PK_ORIGEM")) {
            FPK = FieldDefs[i].Name;
            break;
        }
    }
    return FPK;
}

QString TClientDataSet::GetCampoDB()
{
    if (!FDB.isEmpty() && FieldDefs.IndexOf(FDB) >= 0)
        return FDB;
    FDB.clear();
    // The comparison is upper-cased, so a column named db is found and keeps its own spelling.
    for (int i = 0; i < FieldDefs.Count(); ++i)
        if (FieldDefs[i].Name.toUpper() == QLatin1String("DB")) {
            FDB = FieldDefs[i].Name;
            break;
        }
    return FDB;
}

void TClientDataSet::DoBeforeOpen()
{
    ::TClientDataSet::DoBeforeOpen();
    // Only statements that declare a DB parameter receive the entity number, typed as integer.
    if (TParam *db = Params.FindParam(QStringLiteral("DB"))) {
        db->DataType = ftInteger;
        db->setAsInteger(EntityNumber());
    }
}

void TClientDataSet::DoAfterOpen()
{
    ::TClientDataSet::DoAfterOpen();
    // The fields are made anew at each open, so the flags are set each time.
    if (!GetPK().isEmpty())
        MarcaChave(FPK);
    if (!GetCampoDB().isEmpty())
        MarcaChave(FDB);
}

qint64 TClientDataSet::ChaveTemporaria() const
{
    // The draw picks the slot where the search starts, 0 to 9999, which maps to a key from -1 to
    // -10000.
    const int start = int(QRandomGenerator::global()->bounded(10000));
    const TField *key = FPK.isEmpty() ? nullptr : FindField(FPK);
    // With no key field the draw is returned unchecked.
    if (!key)
        return -(start + 1);
    // The draw alone can repeat: walk on from it to a value no row holds.
    std::vector<bool> taken(10000, false);
    qint64 lowest = 0;
    ForEachValue(key, [&](const QVariant &v) {
        if (!v.isValid())
            return;
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            return;
        // A value -n in range marks slot n-1, so -37 marks slot 36. lowest tracks the smallest
        // value seen and stays 0 when no row holds a negative.
        if (n <= -1 && n >= -10000)
            taken[size_t(-n - 1)] = true;
        lowest = std::min(lowest, n);
    });
    for (int i = 0; i < 10000; ++i) {
        // Wraps round from the draw, so start 9998 tries slots 9998, 9999, 0 and 1, giving -9999,
        // -10000, -1 and -2.
        const int r = (start + i) % 10000;
        if (!taken[size_t(r)])
            return -(qint64(r) + 1);
    }
    // When all 10000 slots are taken, the result is one below the smaller of the lowest value held
    // and -10000, so -10001 or less.
    return std::min<qint64>(lowest, -10000) - 1;
}

void TClientDataSet::DoOnNewRecord()
{
    ::TClientDataSet::DoOnNewRecord();
    if (FieldCount() == 0)
        return;
    // A platform Exception while filling the new row is swallowed, so it does not stop the insert.
    try {
        // Only empty fields are filled, so values already given are kept.
        if (TField *db = FindField(QStringLiteral("DB")); db && db->IsNull())
            db->setAsInteger(EntityNumber());
        const QString pk = GetPK();
        if (TField *key = pk.isEmpty() ? nullptr : FindField(pk); key && key->IsNull())
            key->setAsLargeInt(ChaveTemporaria());
    } catch (const Exception &) {
    }
}

void TClientDataSet::DoBeforePost()
{
    ::TClientDataSet::DoBeforePost();
    VerificaRequeridos();
}

void TClientDataSet::VerificaRequeridos()
{
    // The check runs only when the third entry of KeyColumnRule::Arguments is "design"; otherwise
    // the post goes on untouched.
    if (KeyColumnRule::Arguments().value(2) != QLatin1String("design"))
        return;
    try {
        QString linhas;
        for (int i = 0; i < FieldDefs.Count(); ++i) {
            if (!FieldDefs[i].Required)
                continue;
            const TField *field = FindField(FieldDefs[i].Name);
            // Each required field that is empty adds a line, Name(display text), ending in a
            // carriage return.
            if (field && field->IsNull())
                linhas += FieldDefs[i].Name + u'(' + field->DisplayText() + u')' + u'\r';
        }
        if (!linhas.isEmpty())
            // The platform's simple message box: application title, OK only.
            MessageDlg(QStringLiteral("** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r**")
                           + Name + QStringLiteral("**") + u'\r' + linhas,
                       mtCustom, TMsgDlgButtons{mbOK});
    } catch (const Exception &) {
    }
}

}  // namespace Intercept
