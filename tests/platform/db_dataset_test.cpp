/*
 * Tests the base data-set behaviour on an in-memory data set built from a column list and rows of
 * values. They cover closed and empty states, cursor flags, edits, inserts and deletes with the
 * posts these imply, required fields, new-record defaults, event order and coalesced listener
 * calls. Each test builds its own data set with makeDataSet, unopened, and compares exact error
 * texts through errorOf. codes walks from First and leaves the cursor at Eof, so tests that check
 * the position afterwards move the cursor again first.
 */
#include "db_memory_dataset.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Row i holds CODIGO i and NOME "n<i>", so 3 gives (1,"n1"), (2,"n2"), (3,"n3"); 0 gives a data
// set with columns but no rows.
std::unique_ptr<MemoryDataSet> makeDataSet(int rows)
{
    std::vector<QVariantList> data;
    for (int i = 1; i <= rows; ++i)
        data.push_back({i, QStringLiteral("n%1").arg(i)});
    return std::make_unique<MemoryDataSet>(
        std::vector<MemoryDataSet::Column>{{"CODIGO", ftInteger}, {"NOME", ftString, 20}}, std::move(data));
}

// Only EDatabaseError is caught; other exceptions such as EAbort reach the test. When nothing is
// raised, the marker text matches no expected message, so the comparison fails and shows why.
QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return QStringLiteral("<no EDatabaseError>");
}

// Moves the cursor: it ends at Eof, still on the last record.
QList<int> codes(TDataSet &ds)
{
    QList<int> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName("CODIGO")->AsInteger();
    return out;
}

} // namespace

TEST(DataSet, ClosedDataSetRefusesWorkWithItsNameInTheMessage)
{
    auto ds = makeDataSet(2);
    // Without a Name the message has no prefix; once Name is set, "cdsTeste: " is put in front.
    EXPECT_EQ(errorOf([&] { ds->First(); }), QStringLiteral("Cannot perform this operation on a closed dataset"));
    ds->Name = QStringLiteral("cdsTeste");
    EXPECT_EQ(errorOf([&] { ds->Next(); }), QStringLiteral("cdsTeste: Cannot perform this operation on a closed dataset"));
    EXPECT_EQ(errorOf([&] { ds->Edit(); }), QStringLiteral("cdsTeste: Cannot perform this operation on a closed dataset"));
    EXPECT_EQ(errorOf([&] { ds->RecordCount(); }), QStringLiteral("cdsTeste: Cannot perform this operation on a closed dataset"));
    // IsEmpty and RecNo answer on a closed data set, unlike RecordCount, which raises.
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecNo(), 0);
    ds->Open();
    EXPECT_EQ(errorOf([&] { ds->FieldByName("FOO"); }), QStringLiteral("cdsTeste: Field 'FOO' not found"));
    EXPECT_EQ(ds->FindField("foo"), nullptr);
    // Lookup ignores case: "nome" finds the field named NOME. For an unknown name FindField gives
    // null where FieldByName raises.
    EXPECT_EQ(ds->FieldByName("nome"), ds->FindField("NOME"));
    // Index is the zero-based position in the column list: NOME is second.
    EXPECT_EQ(ds->FieldByName("NOME")->Index(), 1);
}

TEST(DataSet, NavigationSetsBofEofAndRecNo)
{
    auto ds = makeDataSet(3);
    ds->Open();
    EXPECT_EQ(ds->State(), dsBrowse);
    // Right after Open the cursor is on record 1 and Bof is already true.
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_FALSE(ds->Eof());
    ds->Next();  // past the end: stays on the last record
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->FieldByName("CODIGO")->AsInteger(), 3);
    ds->Prior();
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 2);
    // MoveBy returns how far the cursor really moved: from record 2 a move of -5 can only go back
    // one, so -1.
    EXPECT_EQ(ds->MoveBy(-5), -1);
    EXPECT_TRUE(ds->Bof());
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_FALSE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 3);
    ds->setRecNo(2);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("n2"));
    EXPECT_EQ(codes(*ds), (QList<int>{1, 2, 3}));

    // Walking backwards from Last visits every record.
    QList<int> back;
    // Last leaves Bof false here, and Bof becomes true only on a Prior attempted from record 1, so
    // all three records are collected.
    for (ds->Last(); !ds->Bof(); ds->Prior())
        back << ds->FieldByName("CODIGO")->AsInteger();
    EXPECT_EQ(back, (QList<int>{3, 2, 1}));

    ds->Close();
    EXPECT_FALSE(ds->Active());
    // Closing drops the fields as well.
    EXPECT_EQ(ds->FieldCount(), 0);
}

TEST(DataSet, EmptyDataSetIsAtBothEnds)
{
    auto ds = makeDataSet(0);
    ds->Open();
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecNo(), 0);
    // With no record the fields read as null instead of raising.
    EXPECT_TRUE(ds->FieldByName("CODIGO")->IsNull());
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(errorOf([&] { ds->Delete(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Edit on an empty data set starts an insert.
    ds->Edit();
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_FALSE(ds->IsEmpty());
}

TEST(DataSet, EditPostCancelAndWriteChecks)
{
    auto ds = makeDataSet(2);
    ds->Open();
    // Field writes in browse state are refused; Edit or Append must come first.
    EXPECT_EQ(errorOf([&] { ds->FieldByName("NOME")->setAsString(QStringLiteral("x")); }),
              QStringLiteral("Dataset not in edit or insert mode"));
    EXPECT_EQ(errorOf([&] { ds->Post(); }), QStringLiteral("Dataset not in edit or insert mode"));

    ds->Edit();
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_FALSE(ds->Modified());
    ds->FieldByName("NOME")->setAsString(QStringLiteral("alterado"));
    EXPECT_TRUE(ds->Modified());
    ds->Cancel();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("n1"));

    ds->Edit();
    ds->FieldByName("NOME")->setAsString(QStringLiteral("alterado"));
    ds->Post();
    EXPECT_EQ(ds->State(), dsBrowse);
    // rows() shows the stored data, so this proves the post reached the rows and not only the edit
    // buffer.
    EXPECT_EQ(ds->rows()[0][1].toString(), QStringLiteral("alterado"));

    // Moving away posts a changed record.
    ds->Edit();
    ds->FieldByName("CODIGO")->setAsInteger(10);
    ds->Next();
    // Next posted the pending edit: row 0 now holds 10 and the cursor is on record 2.
    EXPECT_EQ(ds->rows()[0][0].toInt(), 10);
    EXPECT_EQ(ds->RecNo(), 2);

    // readOnly is checked by every modifying call shown, and a refusal leaves the state at browse.
    ds->readOnly = true;
    EXPECT_EQ(errorOf([&] { ds->Edit(); }), QStringLiteral("Cannot modify a read-only dataset"));
    EXPECT_EQ(errorOf([&] { ds->Append(); }), QStringLiteral("Cannot modify a read-only dataset"));
    EXPECT_EQ(errorOf([&] { ds->Delete(); }), QStringLiteral("Cannot modify a read-only dataset"));
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST(DataSet, InsertAppendAndDelete)
{
    auto ds = makeDataSet(2);
    ds->Open();
    ds->Append();
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_TRUE(ds->FieldByName("CODIGO")->IsNull());
    ds->FieldByName("CODIGO")->setAsInteger(3);
    ds->Post();
    // Append places the record after the last one: position 3 of 3.
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(ds->FieldByName("CODIGO")->AsInteger(), 3);

    ds->First();
    ds->Next();
    ds->Insert();  // before the current record
    ds->FieldByName("CODIGO")->setAsInteger(15);
    ds->Post();
    // Record 2 (CODIGO 2) moved to position 3 to make room.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(codes(*ds), (QList<int>{1, 15, 2, 3}));

    // An appended record nobody filled in is dropped when the cursor moves.
    ds->Append();
    ds->First();
    // Still 4: the untouched appended record was dropped rather than posted.
    EXPECT_EQ(ds->RecordCount(), 4);

    // Deleting the current record until the end empties the data set.
    ds->setRecNo(3);
    ds->Delete();
    // Deleting position 3 (CODIGO 2) leaves the cursor on the following record, CODIGO 3.
    EXPECT_EQ(ds->FieldByName("CODIGO")->AsInteger(), 3);
    EXPECT_EQ(codes(*ds), (QList<int>{1, 15, 3}));
    ds->First();
    // Each Delete moves on to the next record; the last one empties the set and sets Eof.
    while (!ds->Eof())
        ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof());

    // Delete during an insert only cancels it.
    ds->Append();
    ds->Delete();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_TRUE(ds->IsEmpty());
}

TEST(DataSet, RequiredFieldsAndNewRecordDefaults)
{
    auto ds = makeDataSet(0);
    ds->Open();
    ds->FieldByName("NOME")->Required = true;
    ds->Append();
    ds->FieldByName("CODIGO")->setAsInteger(1);
    // A refused Post keeps the insert open so the value can still be filled in; the message uses
    // DisplayLabel once it is set.
    EXPECT_EQ(errorOf([&] { ds->Post(); }), QStringLiteral("Field 'NOME' must have a value"));
    EXPECT_EQ(ds->State(), dsInsert);
    ds->FieldByName("NOME")->DisplayLabel = QStringLiteral("Nome");
    EXPECT_EQ(errorOf([&] { ds->Post(); }), QStringLiteral("Field 'Nome' must have a value"));
    ds->Cancel();

    ds->OnNewRecord = [](TDataSet &d) { d.FieldByName("NOME")->setAsString(QStringLiteral("padrão")); };
    ds->Append();
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("padrão"));
    // Values set by OnNewRecord do not count as changes, yet Post still stores the record.
    EXPECT_FALSE(ds->Modified());
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);

    // A failing OnNewRecord leaves no insert behind.
    ds->OnNewRecord = [](TDataSet &) { throw EAbort(); };
    EXPECT_THROW(ds->Append(), EAbort);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(DataSet, EventsRunInOrder)
{
    auto ds = makeDataSet(2);
    QStringList log;
    auto rec = [&log](const char *name) { return [&log, name](TDataSet &) { log << QString::fromLatin1(name); }; };
    ds->BeforeOpen = rec("BeforeOpen");
    ds->AfterOpen = rec("AfterOpen");
    ds->BeforeScroll = rec("BeforeScroll");
    ds->AfterScroll = rec("AfterScroll");
    ds->BeforeEdit = rec("BeforeEdit");
    ds->AfterEdit = rec("AfterEdit");
    ds->BeforePost = rec("BeforePost");
    ds->AfterPost = rec("AfterPost");
    ds->BeforeClose = rec("BeforeClose");
    ds->AfterClose = rec("AfterClose");
    ds->Open();
    ds->Next();
    ds->Edit();
    ds->FieldByName("NOME")->setAsString(QStringLiteral("x"));
    ds->Post();
    ds->Close();
    // Open fires AfterScroll without BeforeScroll; Next fires both; setting a field fires none of
    // the recorded events.
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll", "AfterScroll",
                                "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeClose", "AfterClose"}));

    // An exception in BeforeOpen leaves the data set closed.
    ds->BeforeOpen = [](TDataSet &) { throw EAbort(); };
    EXPECT_THROW(ds->Open(), EAbort);
    EXPECT_FALSE(ds->Active());
}

TEST(DataSet, ListenersAreCoalescedWhileControlsAreDisabled)
{
    auto ds = makeDataSet(3);
    int calls = 0;
    // The returned id is what RemoveListener takes.
    const int id = ds->AddListener([&calls] { ++calls; });
    ds->Open();
    EXPECT_EQ(calls, 1);
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Next();
    ds->EnableControls();
    // DisableControls nests: listeners wait for the outermost EnableControls, and both moves then
    // give a single call.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->EnableControls();
    EXPECT_EQ(calls, 2);
    ds->DisableControls();
    ds->EnableControls();
    // A disable/enable pair with nothing in between notifies no one.
    EXPECT_EQ(calls, 2);
    ds->RemoveListener(id);
    ds->First();
    EXPECT_EQ(calls, 2);
}
