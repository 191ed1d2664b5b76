// Terminals: the terminals of a document made by their creator (as the
// documents' get_Terminals makes them), with their faces coming from the
// loaded library through the host; placement of balloons, names, parents,
// and the lifetime of a collection and its terminals.
#include <cmath>
#include <map>
#include <memory>

#include "framework/blocks/StandAlone.h"
#include "idl/documents.h"
#include "properties_fakes.h"

namespace {

using ::testing::_;
using ::testing::Return;
using rig::DispatchOf;
using rig::ExpectOneReport;
using rig::LateCall;

// An edge as the client and the host see it: its own automation object.
class Edge : public rig::DispatchingHost<rig::Mock<IAutomationObjectSource>> {
 public:
  explicit Edge(const char* name) : DispatchingHost(name) {
    ZQ_FAKE_DEFAULT(*this, GetAutomationObject(_, _))([this](REFIID riid, void** out) {
      return QueryInterface(riid, out);
    });
  }
};

// The host's terminal services over the terminal tables of one document:
// each table's status, edge and balloon; balloons it creates; the moves.
class TerminalHost {
 public:
  struct Move {
    IUnknown* balloon;
    double dx, dy;
  };
  struct State {
    LONG status = 0;
    ComPtr<IUnknown> edge, balloon;
  };

  TerminalHost(rig::NiceTableList* tables, IDispatchObjectFactory* factory)
      : create_([this, tables, factory](IUnknown*, const char* name, IUnknown** out) -> HRESULT {
          auto* table = new rig::NiceTable("terminal table", factory);
          auto* property = new rig::NiceProperty("terminal name", IID_NULL, nullptr, "Name", AttributeValueRecord::kText);
          property->text = name;
          table->store.properties.push_back(property);
          owned_.emplace_back();
          owned_.back().Attach(table->AsUnknown());
          owned_.emplace_back();
          owned_.back().Attach(property->AsUnknown());
          tables->tables.push_back(table->AsUnknown());
          return rig::GiveTo(out, table->AsUnknown());
        }),
        delete_([this](IUnknown* table) {
          deleted.push_back(table);
          return S_OK;
        }),
        status_([this](IUnknown* table) { return state[table].status; }),
        placement_([this](IUnknown* table, IUnknown** edge, IUnknown** balloon) {
          State& s = state[table];
          rig::GiveTo(edge, s.edge.Get());
          return rig::GiveTo(balloon, s.balloon.Get());
        }),
        count_([this](IUnknown*, IUnknown* edge, LONG* n) {
          *n = 0;
          for (auto& entry : state) *n += entry.second.edge.Get() == edge ? 1 : 0;
          return S_OK;
        }),
        balloon_([this](IUnknown* table, IUnknown* edge, LONG zero, LONG style, const GUserText* name, IUnknown** out) {
          EXPECT_EQ(0, zero);
          EXPECT_EQ(2, style);
          EXPECT_NE(nullptr, edge);
          EXPECT_NE(nullptr, table);
          auto* balloon = new rig::NiceBalloon("balloon");
          balloon->text = name->GetText();
          balloons.push_back(balloon);
          owned_.emplace_back();
          owned_.back().Attach(balloon->AsUnknown());
          return rig::GiveTo(out, balloon->AsUnknown());
        }),
        move_([this](IUnknown* balloon, double dx, double dy) {
          moves.push_back({balloon, dx, dy});
          return S_OK;
        }),
        attach_([this, tables](LONG count, JUnknownArray* objects, const char* name) -> HRESULT {
          EXPECT_EQ(2, count);
          EXPECT_EQ(2, objects->GetSize());
          // The table whose first property holds the name.
          for (IUnknown* table : tables->tables) {
            ComPtr<IPropertyContainerInternal> container;
            table->QueryInterface(IID_IPropertyContainerInternal, container.put_void());
            ComPtr<IUnknown> first;
            container->GetProperty(0, nullptr, first.put());
            ComPtr<IPropertyInternal> property;
            first->QueryInterface(IID_IPropertyInternal, property.put_void());
            char* text = nullptr;
            property->GetText(&text);
            if (text && std::string(text) == name) {
              State& s = state[table];
              s.status = 1;
              s.edge = (*objects)[0];
              s.balloon = (*objects)[1];
              return S_OK;
            }
          }
          return E_INVALIDARG;
        }) {}
  ~TerminalHost() { state.clear(); }

  std::map<IUnknown*, State> state;
  std::vector<Move> moves;
  std::vector<rig::NiceBalloon*> balloons;
  std::vector<IUnknown*> deleted;

 private:
  std::vector<ComPtr<IUnknown>> owned_;
  host::ScopedOrdinal<host::Module::PartModelling, 37101> create_;
  host::ScopedOrdinal<host::Module::PartModelling, 37102> delete_;
  host::ScopedOrdinal<host::Module::PartModelling, 37103> status_;
  host::ScopedOrdinal<host::Module::PartModelling, 37104> placement_;
  host::ScopedOrdinal<host::Module::PartModelling, 37105> count_;
  host::ScopedOrdinal<host::Module::PartModelling, 37106> balloon_;
  host::ScopedOrdinal<host::Module::PartModelling, 37107> move_;
  host::ScopedOrdinal<host::Module::PartModelling, 37108> attach_;
};

class TerminalsTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    application_ = Make<rig::FakeDispatch>("application");
    services_ = std::make_unique<rig::PropertyHostServices>(application_);
    tables_ = Make<rig::NiceTableList>("terminal tables", factory_.Get());
    document_ = Make<rig::NiceDocument>(tables_->AsUnknown());
    first_ = AddTerminalTable("first table", "T1");
    second_ = AddTerminalTable("second table", "T2");
    terminalHost_ = std::make_unique<TerminalHost>(tables_, factory_.Get());
  }
  void TearDown() override {
    terminalHost_.reset();
    EXPECT_EQ(0, services_->liveBuffers);
    services_.reset();
    ServerTest::TearDown();
  }

  rig::NiceTable* AddTerminalTable(const char* label, const char* name) {
    auto* table = Make<rig::NiceTable>(label, factory_.Get());
    auto* property = Make<rig::NiceProperty>(name, IID_NULL, nullptr, "Name", AttributeValueRecord::kText);
    property->text = name;
    table->store.properties.push_back(property);
    tables_->tables.push_back(table->AsUnknown());
    return table;
  }

  // The document's terminals as get_Terminals hands them out: created, rebuilt,
  // then asked for IDispatch (which makes the face).
  ComPtr<IDispatch> Terminals() {
    ComPtr<IUnknown> terminals;
    EXPECT_EQ(S_OK, CreateTerminalsWrapper(document_->AsUnknown(), terminals.put()));
    ComPtr<ITerminalsImp> imp;
    EXPECT_EQ(S_OK, terminals->QueryInterface(IID_ITerminalsImp, imp.put_void()));
    EXPECT_TRUE(SUCCEEDED(imp->UpdateTerminalsArray()));
    return DispatchOf(terminals.Get());
  }
  static ComPtr<ITerminalAuto> Terminal(ITerminalsAuto* terminals, LONG index) {
    ComPtr<IDispatch> item;
    EXPECT_EQ(S_OK, terminals->Item(rig::VarI4(index), item.put()));
    return item ? rig::QueryAs<ITerminalAuto>(item.Get(), IID_ITerminalAuto) : nullptr;
  }
  static std::u16string NameOf(ITerminalAuto* terminal) {
    BStr name;
    EXPECT_EQ(S_OK, terminal->get_Name(name.put()));
    return std::u16string(name.View());
  }

  rig::FakeDispatch* application_ = nullptr;
  std::unique_ptr<rig::PropertyHostServices> services_;
  rig::NiceTableList* tables_ = nullptr;
  rig::NiceDocument* document_ = nullptr;
  rig::NiceTable* first_ = nullptr;
  rig::NiceTable* second_ = nullptr;
  std::unique_ptr<TerminalHost> terminalHost_;
};

// Two terminal tables of one property each: Count 2, Item from 1, the names;
// an added terminal is counted; a table of two properties yields two
// terminals over that table.
TEST_F(TerminalsTest, CountItemsAndAdd) {
  auto dispatch = Terminals();
  auto terminals = rig::QueryAs<ITerminalsAuto>(dispatch.Get(), IID_ITerminalsAuto);
  LONG count = 0;
  EXPECT_TRUE(SUCCEEDED(terminals->get_Count(&count)));
  EXPECT_EQ(2, count);
  LateCall late = rig::Invoke(dispatch.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(2, late.result.lVal);
  EXPECT_EQ(u"T1", NameOf(Terminal(terminals.Get(), 1).Get()));
  late = rig::Invoke(dispatch.Get(), u"Item", DISPATCH_METHOD, {rig::VarBstr(u"2")});
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_EQ(u"T2", NameOf(rig::QueryAs<ITerminalAuto>(late.result.pdispVal, IID_ITerminalAuto).Get()));
  late.result.Clear();
  for (LONG index : {0, 3}) {
    IDispatch* none = nullptr;
    EXPECT_EQ(E_INVALIDARG, terminals->Item(rig::VarI4(index), &none));
    ExpectOneReport(E_INVALIDARG, ".\\src\\cdterminals", 0, "CDTerminals::ITerminalsAutoImp::Item");
  }

  ComPtr<IDispatch> added;
  ASSERT_EQ(S_OK, terminals->AddTerminal(BStr(u"T3").Get(), added.put()));
  EXPECT_EQ(u"T3", NameOf(rig::QueryAs<ITerminalAuto>(added.Get(), IID_ITerminalAuto).Get()));
  // A second property in a table adds a second terminal over that table; a
  // table without properties, or that is no property container, adds none.
  auto* second = Make<rig::NiceProperty>("second property", IID_NULL, nullptr, "Side", AttributeValueRecord::kText);
  second->text = "left";
  first_->store.properties.push_back(second);
  auto* empty = Make<rig::NiceTable>("empty table", factory_.Get());
  tables_->tables.push_back(empty->AsUnknown());
  auto* foreign = Make<rig::FakeUnknown>("not a container");
  tables_->tables.push_back(foreign);
  EXPECT_TRUE(SUCCEEDED(terminals->get_Count(&count)));
  EXPECT_EQ(4, count);
  for (LONG index : {1, 2}) {
    auto terminal = Terminal(terminals.Get(), index);
    EXPECT_EQ(u"T1", NameOf(terminal.Get())) << "the name is the table's first property";
    ComPtr<IUnknown> table;
    EXPECT_EQ(S_OK, rig::QueryAs<ITerminalImp>(DispatchOf(terminal.Get()).Get(), IID_ITerminalImp)
                        ->GetProperty(table.put()));
    EXPECT_EQ(first_->AsUnknown(), table.Get());
  }
  EXPECT_EQ(u"T2", NameOf(Terminal(terminals.Get(), 3).Get()));
  first_->store.properties.pop_back();

  // Count and _NewEnum end with the rebuild's result: the host enumerator's
  // last answer, S_FALSE at its end.
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_FALSE, terminals->get__NewEnum(unknown.put()));
  EXPECT_EQ(S_FALSE, terminals->get_Count(&count));
  auto enumerator = rig::QueryAs<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);
  VARIANT v[4];
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, enumerator->Next(4, v, &fetched));
  EXPECT_EQ(3u, fetched);
  EXPECT_EQ(u"T2", NameOf(rig::QueryAs<ITerminalAuto>(v[1].pdispVal, IID_ITerminalAuto).Get()));
  for (ULONG i = 0; i < fetched; ++i) VariantClear(&v[i]);
  EXPECT_TRUE(Reports().empty());
  tables_->tables.resize(2);
}

// Balloons of terminals placed on one edge move off it by 0.015 at 45, 62.5
// and 80 degrees and are marked; a terminal that has a balloon keeps it.
TEST_F(TerminalsTest, SetTerminalPlacesBalloons) {
  AddTerminalTable("third table", "T3");
  auto* edge = Make<Edge>("edge");
  auto terminals = rig::QueryAs<ITerminalsAuto>(Terminals().Get(), IID_ITerminalsAuto);
  const double degrees[] = {45.0, 62.5, 80.0};
  for (LONG i = 1; i <= 3; ++i) {
    auto terminal = Terminal(terminals.Get(), i);
    ComPtr<IDispatch> balloon;
    ASSERT_EQ(S_OK, terminal->SetTerminal(edge, balloon.put()));
    ASSERT_EQ(static_cast<std::size_t>(i), terminalHost_->moves.size());
    const TerminalHost::Move& move = terminalHost_->moves.back();
    rig::NiceBalloon* made = terminalHost_->balloons.back();
    EXPECT_EQ(made->AsUnknown(), move.balloon);
    EXPECT_EQ(static_cast<IDispatch*>(made), balloon.Get());
    const double angle = degrees[i - 1] * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(0.015 * std::cos(angle), move.dx, 1e-15);
    EXPECT_NEAR(0.015 * std::sin(angle), move.dy, 1e-15);
    EXPECT_EQ(0x100003, made->block.words[1]) << "the terminal flag joins the balloon's flags";
    EXPECT_EQ(u"T" + std::u16string(1, static_cast<char16_t>(u'0' + i)), made->text);
  }
  // Placed: the edge and the balloon come back.
  auto first = Terminal(terminals.Get(), 1);
  LONG status = 0;
  EXPECT_EQ(S_OK, first->get_Status(&status));
  EXPECT_EQ(1, status);
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, first->get_Edge(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(edge), got.Get());
  EXPECT_EQ(S_OK, first->get_Balloon(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(terminalHost_->balloons[0]), got.Get());
  // Again on a placed terminal: no new balloon, no move, no restyle.
  auto* other = Make<Edge>("other edge");
  terminalHost_->balloons[0]->block.words[1] = 0;
  ComPtr<IDispatch> balloon;
  EXPECT_EQ(S_OK, first->SetTerminal(other, balloon.put()));
  EXPECT_EQ(3u, terminalHost_->balloons.size());
  EXPECT_EQ(3u, terminalHost_->moves.size());
  EXPECT_EQ(0, terminalHost_->balloons[0]->block.words[1]);
  EXPECT_EQ(other->AsUnknown(), terminalHost_->state[first_->AsUnknown()].edge.Get());
  EXPECT_EQ(E_INVALIDARG, first->SetTerminal(nullptr, balloon.put()));
  ExpectOneReport(E_INVALIDARG, ".\\src\\cdterminal", 0, "CDTerminal::ITerminalAutoImp::SetTerminal");
  EXPECT_TRUE(Reports().empty());
}

// A terminal not placed gives no edge and no balloon, and succeeds.
TEST_F(TerminalsTest, NotPlaced) {
  auto terminal = Terminal(rig::QueryAs<ITerminalsAuto>(Terminals().Get(), IID_ITerminalsAuto).Get(), 1);
  IDispatch* edge = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(S_OK, terminal->get_Edge(&edge));
  EXPECT_EQ(nullptr, edge);
  IDispatch* balloon = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(S_OK, terminal->get_Balloon(&balloon));
  EXPECT_EQ(nullptr, balloon);
  EXPECT_EQ(E_INVALIDARG, terminal->get_Edge(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\cdterminal", 0, "CDTerminal::ITerminalAutoImp::get_Edge");
}

// Renaming shows the name in the balloon of a placed terminal; a terminal
// without a balloon succeeds and changes nothing. The name a terminal reads
// stays its table's.
TEST_F(TerminalsTest, RenameShowsTheNameInTheBalloon) {
  auto terminals = rig::QueryAs<ITerminalsAuto>(Terminals().Get(), IID_ITerminalsAuto);
  auto first = Terminal(terminals.Get(), 1);
  EXPECT_EQ(S_OK, first->put_Name(BStr(u"Inlet").Get()));
  EXPECT_EQ(u"T1", NameOf(first.Get()));
  EXPECT_EQ("T1", first_->store.properties[0]->text);
  EXPECT_TRUE(terminalHost_->balloons.empty());
  auto* edge = Make<Edge>("edge");
  ComPtr<IDispatch> balloon;
  ASSERT_EQ(S_OK, first->SetTerminal(edge, balloon.put()));
  EXPECT_EQ(u"T1", terminalHost_->balloons[0]->text);
  LateCall late = rig::Invoke(DispatchOf(first.Get()).Get(), u"Name", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Outlet")});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(u"Outlet", terminalHost_->balloons[0]->text);
  EXPECT_EQ(u"T1", NameOf(first.Get()));
  EXPECT_EQ("T1", first_->store.properties[0]->text);
  // A balloon that cannot show a text fails the rename, reported by the
  // terminal and its face.
  EXPECT_CALL(*terminalHost_->balloons[0], SetText(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, first->put_Name(BStr(u"Lost").Get()));
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ("CTerminal::ITerminalImp::put_Name", Reports()[0].memberName);
  EXPECT_EQ(0, Reports()[0].line);
  EXPECT_EQ("CDTerminal::ITerminalAutoImp::put_Name", Reports()[1].memberName);
  EXPECT_EQ(0, Reports()[1].line);
  host::ClearErrorJournal();
  EXPECT_EQ(u"Outlet", terminalHost_->balloons[0]->text);
}

// Parents, the application, Delete and the table behind a terminal.
TEST_F(TerminalsTest, ParentsAndSingleMembers) {
  auto dispatch = Terminals();
  auto terminals = rig::QueryAs<ITerminalsAuto>(dispatch.Get(), IID_ITerminalsAuto);
  auto first = Terminal(terminals.Get(), 1);
  ComPtr<IDispatch> parent;
  EXPECT_EQ(S_OK, first->get_Parent(parent.put()));
  EXPECT_EQ(dispatch.Get(), parent.Get());
  EXPECT_EQ(S_OK, terminals->get_Parent(parent.put()));
  EXPECT_EQ(static_cast<IDispatch*>(document_), parent.Get());
  EXPECT_EQ(S_OK, first->get_Application(parent.put()));
  EXPECT_EQ(static_cast<IDispatch*>(application_), parent.Get());
  parent = nullptr;
  EXPECT_EQ(S_OK, first->Delete());
  EXPECT_EQ((std::vector<IUnknown*>{first_->AsUnknown()}), terminalHost_->deleted);
  auto imp = rig::QueryAs<ITerminalImp>(DispatchOf(first.Get()).Get(), IID_ITerminalImp);
  ComPtr<IUnknown> table;
  EXPECT_EQ(S_OK, imp->GetProperty(table.put()));
  EXPECT_EQ(first_->AsUnknown(), table.Get());
  EXPECT_EQ(E_INVALIDARG, imp->GetProperty(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\cterminal", 0, "CTerminal::ITerminalImp::GetProperty");
  auto collection = rig::QueryAs<ITerminalsImp>(dispatch.Get(), IID_ITerminalsImp);
  EXPECT_EQ(E_INVALIDARG, collection->SetData(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\cterminals", 0, "CTerminals::ITerminalsImp::SetData");
}

// Releasing every client reference frees the collection and its terminals
// (each holds its table and the document, the collection the document); a
// terminal kept by a client outlives its collection and keeps what it needs
// of it: its parent is its document's terminals made anew, and it can still
// be placed.
TEST_F(TerminalsTest, Lifetime) {
  {
    auto terminals = rig::QueryAs<ITerminalsAuto>(Terminals().Get(), IID_ITerminalsAuto);
    auto first = Terminal(terminals.Get(), 1);
    EXPECT_EQ(4, document_->RefCount()) << "the test's, the collection's and each terminal's";
    EXPECT_EQ(2, first_->RefCount());
    EXPECT_EQ(2, second_->RefCount());
  }
  EXPECT_EQ(1, document_->RefCount());
  EXPECT_EQ(1, first_->RefCount());
  EXPECT_EQ(1, second_->RefCount());

  ComPtr<ITerminalAuto> kept;
  {
    auto terminals = rig::QueryAs<ITerminalsAuto>(Terminals().Get(), IID_ITerminalsAuto);
    kept = Terminal(terminals.Get(), 2);
  }
  EXPECT_EQ(2, document_->RefCount()) << "the collection went with its last client reference";
  EXPECT_EQ(1, first_->RefCount());
  EXPECT_EQ(2, second_->RefCount());
  {
    ComPtr<IDispatch> parent;
    ASSERT_EQ(S_OK, kept->get_Parent(parent.put()));
    auto terminals = rig::QueryAs<ITerminalsAuto>(parent.Get(), IID_ITerminalsAuto);
    EXPECT_EQ(u"T2", NameOf(Terminal(terminals.Get(), 2).Get()));
    ComPtr<IDispatch> document;
    EXPECT_EQ(S_OK, terminals->get_Parent(document.put()));
    EXPECT_EQ(static_cast<IDispatch*>(document_), document.Get());
  }
  EXPECT_EQ(2, document_->RefCount()) << "the new collection went too";
  EXPECT_EQ(u"T2", NameOf(kept.Get()));
  auto* edge = Make<Edge>("edge");
  ComPtr<IDispatch> balloon;
  EXPECT_EQ(S_OK, kept->SetTerminal(edge, balloon.put()));
  EXPECT_EQ(1u, terminalHost_->moves.size());
  EXPECT_EQ(edge->AsUnknown(), terminalHost_->state[second_->AsUnknown()].edge.Get());
  EXPECT_TRUE(Reports().empty());
  balloon = nullptr;
  kept = nullptr;
  EXPECT_EQ(1, second_->RefCount());
  EXPECT_EQ(1, document_->RefCount());
}

// A part document whose automation face is the library's part document:
// its Terminals makes a new collection on every call.
class PartDocument : public rig::FakeHostObject<rig::Mock<IDocumentInternal>, rig::Mock<IPartDocumentInternal>> {
 public:
  PartDocument(IUnknown* terminalTables, IDispatchObjectFactory* factory)
      : FakeHostObject("part document with its face", DIID_PartDocument, factory) {
    ZQ_FAKE_DEFAULT(*this, GetTerminalTables(_))([terminalTables](IUnknown** out) {
      return rig::GiveTo(out, terminalTables);
    });
  }
};

// The usual "add, then place", late-bound: Set t = doc.Terminals.AddTerminal("T9")
// then t.SetTerminal edge; the collection that made the terminal has gone
// before it is placed.
TEST_F(TerminalsTest, AddThenPlace) {
  auto* document = Make<::testing::NiceMock<PartDocument>>(tables_->AsUnknown(), factory_.Get());
  auto* edge = Make<Edge>("edge");
  ComPtr<IDispatch> doc = DispatchOf(document->AsUnknown());
  LateCall terminals = rig::Invoke(doc.Get(), u"Terminals", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, terminals.result.vt);
  LateCall added = rig::Invoke(terminals.result.pdispVal, u"AddTerminal", DISPATCH_METHOD, {rig::VarBstr(u"T9")});
  terminals.result.Clear();
  ASSERT_EQ(S_OK, added.hr);
  ASSERT_EQ(VT_DISPATCH, added.result.vt);
  EXPECT_EQ(3, document->RefCount()) << "the test's, the client's and the terminal's";
  VARIANT edgeArgument;
  edgeArgument.vt = VT_DISPATCH;
  edgeArgument.pdispVal = edge;
  LateCall placed = rig::Invoke(added.result.pdispVal, u"SetTerminal", DISPATCH_METHOD, {edgeArgument});
  ASSERT_EQ(S_OK, placed.hr);
  ASSERT_EQ(VT_DISPATCH, placed.result.vt);
  ASSERT_EQ(1u, terminalHost_->balloons.size());
  EXPECT_EQ(static_cast<IDispatch*>(terminalHost_->balloons[0]), placed.result.pdispVal);
  EXPECT_EQ(u"T9", terminalHost_->balloons[0]->text);
  ASSERT_EQ(1u, terminalHost_->moves.size());
  EXPECT_NEAR(0.015 * std::cos(0.7853981633974483), terminalHost_->moves[0].dx, 1e-15);
  // Its parent: the document's terminals, the added one among them, whose
  // parent is the document.
  LateCall parent = rig::Invoke(added.result.pdispVal, u"Parent", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, parent.result.vt);
  LateCall count = rig::Invoke(parent.result.pdispVal, u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(3, count.result.lVal);
  LateCall grandparent = rig::Invoke(parent.result.pdispVal, u"Parent", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, grandparent.result.vt);
  EXPECT_EQ(doc.Get(), grandparent.result.pdispVal);
  EXPECT_TRUE(Reports().empty());
  grandparent.result.Clear();
  parent.result.Clear();
  placed.result.Clear();
  added.result.Clear();
  doc = nullptr;
  EXPECT_EQ(1, document->RefCount());
  tables_->tables.resize(2);
}

// The creators and the liveness probe.
TEST_F(TerminalsTest, CreatorsAndProbe) {
  EXPECT_EQ(E_INVALIDARG, CreateTerminalsWrapper(document_->AsUnknown(), nullptr));
  EXPECT_EQ(E_INVALIDARG, CreateTerminalWrapper(first_->AsUnknown(), nullptr, nullptr));
  EXPECT_EQ(E_INVALIDARG, CreateAttachedPropertiesWrapper(first_->AsUnknown(), nullptr));
  EXPECT_EQ(E_INVALIDARG, CreatePropertyDefinitionsWrapper(first_->AsUnknown(), nullptr));
  EXPECT_EQ(1, document_->RefCount());
  ComPtr<IUnknown> terminal;
  ASSERT_EQ(S_OK, CreateTerminalWrapper(first_->AsUnknown(), document_->AsUnknown(), terminal.put()));
  EXPECT_EQ(2, first_->RefCount());
  EXPECT_EQ(2, document_->RefCount());
  EXPECT_EQ(2u, terminal->AddRef());  // the creator handed out one reference
  EXPECT_EQ(1u, terminal->Release());
  terminal = nullptr;
  EXPECT_EQ(1, first_->RefCount());

  // The probe answers whether a holder holds an object, without touching it.
  struct Untouchable : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_UNEXPECTED; }
    STDMETHODIMP_(ULONG) AddRef() override {
      ADD_FAILURE() << "touched";
      return 1;
    }
    STDMETHODIMP_(ULONG) Release() override {
      ADD_FAILURE() << "touched";
      return 1;
    }
  } object;
  IUnknown* holder = &object;
  EXPECT_EQ(1, IsPointerAlive(&holder));
  EXPECT_EQ(&object, holder);
  holder = nullptr;
  EXPECT_EQ(0, IsPointerAlive(&holder));
  EXPECT_EQ(0, IsPointerAlive(nullptr));
}

// A rebuild that cannot reach the terminal tables fails, reported, with the
// terminals as they were.
TEST_F(TerminalsTest, RebuildFailures) {
  auto dispatch = Terminals();
  auto terminals = rig::QueryAs<ITerminalsAuto>(dispatch.Get(), IID_ITerminalsAuto);
  EXPECT_CALL(*document_, GetTerminalTables(_)).WillOnce(Return(E_ACCESSDENIED)).WillOnce([](IUnknown** out) {
    *out = nullptr;
    return S_OK;
  });
  LONG count = 7;
  EXPECT_EQ(E_ACCESSDENIED, terminals->get_Count(&count));
  EXPECT_EQ(0, count);
  ASSERT_EQ(2u, Reports().size());  // the rebuild's and the face's
  EXPECT_EQ("CTerminals::ITerminalsImp::UpdateTerminalsArray", Reports()[0].memberName);
  EXPECT_EQ(0, Reports()[0].line);
  EXPECT_EQ("CDTerminals::ITerminalsAutoImp::get_Count", Reports()[1].memberName);
  host::ClearErrorJournal();
  EXPECT_EQ(E_POINTER, terminals->get_Count(&count));
  host::ClearErrorJournal();
  ComPtr<IDispatch> item;
  EXPECT_EQ(S_OK, terminals->Item(rig::VarI4(2), item.put())) << "the terminals of the last rebuild stay";
}

// A collection that succeeds without giving an enumerator: E_POINTER with the
// output null, reported, as the face's other getters answer a missing object.
TEST_F(TerminalsTest, NewEnumWithoutEnumerator) {
  auto* collection =
      Make<rig::FakeHostObject<rig::Mock<ITerminalsImp>>>("terminals without enumerator", DIID_Terminals, factory_.Get());
  EXPECT_CALL(*collection, _NewEnum(_)).Times(2).WillRepeatedly(Return(S_OK));
  auto dispatch = DispatchOf(collection->AsUnknown());
  auto terminals = rig::QueryAs<ITerminalsAuto>(collection->Face(), IID_ITerminalsAuto);
  IUnknown* enumerator = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_POINTER, terminals->get__NewEnum(&enumerator));
  EXPECT_EQ(nullptr, enumerator);
  ExpectOneReport(E_POINTER, ".\\src\\cdterminals", 0, "CDTerminals::ITerminalsAutoImp::get__NewEnum");
  LateCall late = rig::InvokeId(dispatch.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_POINTER, late.scode);
  ExpectOneReport(E_POINTER, ".\\src\\cdterminals", 0, "CDTerminals::ITerminalsAutoImp::get__NewEnum");
}

}  // namespace
