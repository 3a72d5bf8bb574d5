// The unique keys a post checks stay right through every change of the
// records: a key given up by an edit or a delete can be taken again, and a
// key still held is refused after any sequence of edits, cancels and undos.

#include "platform/db/CdsKeyIndex.h"
#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// ID unique through a primary index definition; CODIGO unique as the
// packet's key (the table's key the provider sends along).
void open(TClientDataSet &cds, const QList<QPair<int, QString>> &rows)
{
    TDataPacket p;
    for (const auto &[name, type] : {QPair<QString, TFieldType>{"ID", ftInteger}, {"CODIGO", ftString},
                                     {"NOME", ftString}}) {
        TPacketField f;
        f.Name = name;
        f.DataType = type;
        f.Size = type == ftString ? 10 : 0;
        p.Fields << f;
    }
    for (const auto &[id, codigo] : rows) {
        TPacketRow r;
        r.Values << id << codigo << QStringLiteral("n%1").arg(id);
        p.Rows << r;
    }
    p.UniqueKeys << QStringList{"CODIGO"};
    cds.IndexDefs.Clear();
    cds.IndexDefs.Add("PK", "ID", ixPrimary);
    cds.SetData(p);
}

// Posts the record being edited; the error text when the post is refused
// (the change is then dropped), else "".
QString post(TClientDataSet &cds)
{
    try {
        cds.Post();
    } catch (const Exception &e) {
        cds.Cancel();
        return e.ClassName() + ": " + e.Message();
    }
    return QString();
}

QString append(TClientDataSet &cds, int id, const QString &codigo)
{
    cds.Append();
    cds.FieldByName("ID")->setAsInteger(id);
    cds.FieldByName("CODIGO")->setAsString(codigo);
    return post(cds);
}

QString edit(TClientDataSet &cds, int id, const char *field, const QVariant &value)
{
    if (!cds.Locate("ID", id))
        return QStringLiteral("no record %1").arg(id);
    cds.Edit();
    cds.FieldByName(field)->setValue(value);
    return post(cds);
}

const QString kViolation = QStringLiteral("EDatabaseError: Key violation");

}  // namespace

TEST(CdsUnique, KeysFreedByEditsAndDeletesCanBeTakenAgain)
{
    TClientDataSet cds;
    open(cds, {{1, "A"}, {2, "B"}, {3, "C"}});
    EXPECT_EQ(append(cds, 2, "X"), kViolation);
    EXPECT_EQ(append(cds, 9, "B"), kViolation);

    // An edit gives up its old key and holds the new one.
    EXPECT_EQ(edit(cds, 1, "ID", 10), "");
    EXPECT_EQ(edit(cds, 10, "CODIGO", "K"), "");
    EXPECT_EQ(append(cds, 11, "K"), kViolation);
    EXPECT_EQ(append(cds, 10, "Y"), kViolation);
    EXPECT_EQ(append(cds, 1, "A"), "");
    // A record edited into another's key is refused and keeps its own.
    EXPECT_EQ(edit(cds, 3, "ID", 2), kViolation);
    EXPECT_EQ(edit(cds, 3, "CODIGO", "B"), kViolation);
    EXPECT_EQ(append(cds, 12, "C"), kViolation);
    // Editing the record's own key to itself, or another field, is no duplicate.
    EXPECT_EQ(edit(cds, 3, "ID", 3), "");
    EXPECT_EQ(edit(cds, 3, "NOME", "outro"), "");

    // A delete gives its keys up, a new record deleted again too.
    ASSERT_TRUE(cds.Locate("ID", 2));
    cds.Delete();
    EXPECT_EQ(append(cds, 2, "B"), "");
    cds.Delete();
    EXPECT_EQ(append(cds, 2, "B"), "");
    EXPECT_EQ(append(cds, 20, "B"), kViolation);
    EXPECT_EQ(cds.RecordCount(), 4);
}

TEST(CdsUnique, CancelAndUndoGiveTheKeysBackToTheirRecords)
{
    TClientDataSet cds;
    open(cds, {{1, "A"}, {2, "B"}, {3, "C"}});
    cds.MergeChangeLog();

    // A cancelled edit held nothing.
    ASSERT_TRUE(cds.Locate("ID", 1));
    cds.Edit();
    cds.FieldByName("ID")->setAsInteger(7);
    cds.Cancel();
    EXPECT_EQ(append(cds, 7, "G"), "");
    EXPECT_EQ(append(cds, 1, "H"), kViolation);

    // Undoing one record: its edit's key is free again, the old one taken.
    EXPECT_EQ(edit(cds, 3, "ID", 30), "");
    ASSERT_TRUE(cds.Locate("ID", 30));
    EXPECT_TRUE(cds.RevertRecord());
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(append(cds, 3, "X"), kViolation);
    EXPECT_EQ(append(cds, 30, "Z"), "");

    // Undoing everything: deleted records hold their keys again, inserted
    // and edited ones give theirs up.
    ASSERT_TRUE(cds.Locate("ID", 2));
    cds.Delete();
    EXPECT_EQ(edit(cds, 1, "CODIGO", "B"), "");
    cds.CancelUpdates();
    EXPECT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(append(cds, 2, "W"), kViolation);
    EXPECT_EQ(append(cds, 8, "B"), kViolation);
    EXPECT_EQ(append(cds, 30, "Z"), "");
    EXPECT_EQ(append(cds, 7, "G"), "");
}

TEST(CdsUnique, EveryRecordCountsWhateverTheViewAndDefinitionsFollowChanges)
{
    TClientDataSet cds;
    open(cds, {{1, "A"}, {2, "B"}, {3, "C"}});
    // A record the filter hides still holds its key.
    cds.setFilter("ID > 1");
    cds.setFiltered(true);
    EXPECT_EQ(append(cds, 1, "X"), kViolation);
    EXPECT_EQ(append(cds, 4, "A"), kViolation);
    cds.setFiltered(false);

    // A unique definition added after the first posts is in force at the next.
    EXPECT_EQ(append(cds, 5, "E"), "");
    cds.IndexDefs.Add("UQ_NOME", "NOME", ixUnique);
    EXPECT_EQ(edit(cds, 5, "NOME", "n1"), kViolation);
    // Definitions dropped hold nothing any more.
    cds.IndexDefs.Clear();
    EXPECT_EQ(append(cds, 1, "F"), "");

    // A key with a NULL duplicates nothing.
    EXPECT_EQ(append(cds, 6, ""), "");
    EXPECT_EQ(append(cds, 7, ""), "");

    // New content: the keys of the old one are gone.
    open(cds, {{100, "Z"}});
    EXPECT_EQ(append(cds, 1, "A"), "");
    EXPECT_EQ(append(cds, 100, "Y"), kViolation);
}

TEST(CdsUnique, DuplicatesLoadedFromAPacketAreRefusedAtTheirNextPost)
{
    TClientDataSet cds;
    open(cds, {{1, "A"}, {2, "A"}});
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(edit(cds, 2, "NOME", "outro"), kViolation);
    EXPECT_EQ(edit(cds, 2, "CODIGO", "B"), "");
    EXPECT_EQ(edit(cds, 1, "NOME", "outro"), "");
}

TEST(CdsUnique, EditsKeepTheOrderOfEqualIndexValues)
{
    TClientDataSet cds;
    open(cds, {{1, "B"}, {2, "A"}, {3, "C"}, {4, "D"}, {5, "E"}});
    cds.setIndexFieldNames("NOME");
    EXPECT_EQ(edit(cds, 1, "NOME", "x"), "");
    EXPECT_EQ(edit(cds, 3, "NOME", "x"), "");
    EXPECT_EQ(edit(cds, 5, "NOME", "x"), "");
    // Records of one name stay in the order they were loaded, however often
    // they are edited in place.
    EXPECT_EQ(edit(cds, 3, "CODIGO", "F"), "");
    EXPECT_EQ(edit(cds, 1, "CODIGO", "G"), "");
    QList<int> ids;
    for (cds.First(); !cds.Eof(); cds.Next())
        ids << cds.FieldByName("ID")->AsInteger();
    EXPECT_EQ(ids, (QList<int>{2, 4, 1, 3, 5}));
    // An edit that moves a record takes it to its natural place among the
    // records of its new value, and the cursor with it.
    EXPECT_EQ(edit(cds, 2, "NOME", "x"), "");
    EXPECT_EQ(cds.RecNo(), 3);
    ids.clear();
    for (cds.First(); !cds.Eof(); cds.Next())
        ids << cds.FieldByName("ID")->AsInteger();
    EXPECT_EQ(ids, (QList<int>{4, 1, 2, 3, 5}));
}

TEST(CdsUnique, KeysEqualAsTheDataSetComparesThemAreOneKey)
{
    struct Case
    {
        const char *what;
        QVariant filed, probe;
        bool taken;
    };
    const Case cases[] = {
        {"integer and decimal", 5, QVariant::fromValue(Decimal{500, 2}), true},
        {"decimal and floating point", QVariant::fromValue(Decimal{25, 1}), 2.5, true},
        {"decimals of two scales", QVariant::fromValue(Decimal{10, 1}), QVariant::fromValue(Decimal{100, 2}), true},
        {"large integers one apart", Q_INT64_C(9007199254740993), Q_INT64_C(9007199254740992), false},
        {"text differing in case", QString("abc"), QString("ABC"), false},
        {"text and the number it spells", QString("7"), 7, true},
        {"date and the same day at midnight", QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0)), true},
        {"NULL in the key", 5, QVariant(), false},
    };
    for (const Case &c : cases) {
        CdsKeyIndex index({0});
        int record = 0, other = 0;
        index.Put(&record, {c.filed});
        EXPECT_EQ(index.Taken({c.probe}, &other), c.taken) << c.what;
        EXPECT_FALSE(index.Taken({c.probe}, &record)) << c.what;   // its own key
        index.Remove(&record);
        EXPECT_FALSE(index.Taken({c.probe}, &other)) << c.what;
    }
}
