// Terminals: named marks that the host places on edges and labels with
// balloons, kept by the host as attached property tables of the document
// (the name is the text of a table's first property). The stand-alone
// objects CTerminals (the terminals of one document) and CTerminal (one
// terminal), and their automation faces CDTerminals and CDTerminal.
#include <cmath>

#include "framework/ObjectConversion.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/propertyservices.h"
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "internal/documents.h"
#include "framework/blocks/AnsiText.h"
#include "properties/ListFace.h"
#include "properties/StandAloneObject.h"


namespace {

// Placement of a new balloon: moved by kOffset in the direction kBaseAngle
// plus kAngleStep for each terminal already on the edge.
constexpr double kOffset = 0.015;
constexpr double kBaseAngle = 0.7853981633974483;    // 45 degrees
constexpr double kAngleStep = 0.30543261909900765;  // 17.5 degrees

}  // namespace

namespace terminals {

// The back reference of a terminal to the collection that made it: a small
// counted object that the collection holds and clears when it goes. A
// terminal holds the link, not the collection, so a collection and its
// terminals form no cycle, and a terminal that outlives its collection finds
// it gone instead of touching freed memory. What a terminal needs of its
// collection after that, the document, it holds itself.
class TerminalsLink final : public IUnknown {
 public:
  explicit TerminalsLink(IUnknown* collection) : m_collection(collection) {}
  TerminalsLink(const TerminalsLink&) = delete;
  TerminalsLink& operator=(const TerminalsLink&) = delete;
  void Clear() { m_collection = nullptr; }

  // Answers for the collection while it lives.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    return m_collection ? m_collection->QueryInterface(riid, ppv) : E_FAIL;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG count = --m_cRef;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

 private:
  ~TerminalsLink() = default;
  LONG m_cRef = 0;
  IUnknown* m_collection;  // not counted: the collection clears it
};

}  // namespace terminals

// ---- CTerminals ----------------------------------------------------------------

class CTerminals final : public StandAloneList<CTerminals, ITerminalsImp> {
 public:
  using Face = ITerminalsAuto;
  static constexpr SourceFile kSource{".\\src\\cterminals", "CTerminals::ITerminalsImp"};
  static constexpr int kCountLine = kUnstatedLine;
  static constexpr int kNewEnumLine = kUnstatedLine;
  static constexpr const char* kNextName = "TerminalsNextEnumVARIANT";
  static constexpr int kNextLine = kUnstatedLine;
  static constexpr int kItemLine = kUnstatedLine;

  explicit CTerminals(IUnknown* document) : StandAloneList(document) {
    m_link = new (std::nothrow) terminals::TerminalsLink(OuterForwardingIUnknown());
    if (m_link) m_link->AddRef();
  }
  ~CTerminals() override {
    if (m_link) {
      m_link->Clear();
      m_link->Release();
    }
  }
  bool Constructed() const { return m_link != nullptr; }

  STDMETHODIMP GetDocument(IUnknown** ppDocument) override { return InternalObjectMember(ppDocument); }

  // A new terminal table named by the host text of the name, and its terminal.
  STDMETHODIMP AddTerminal(BSTR name, IUnknown** ppTerminal) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("AddTerminal", kUnstatedLine);
      if (!ppTerminal) return ReportFailure(E_INVALIDARG, site);
      *ppTerminal = nullptr;
      GUserText text;
      text.AssignBSTR(name);
      ComPtr<IUnknown> document;
      RETURN_IF_FAILED_AT(site, GetDocument(document.put()));
      if (!document) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> table;
      RETURN_IF_FAILED_AT(
          site, DropIfFailed(host::CreateTerminal(document.Get(), text.GetAnsi().c_str(), table.put()), table));
      if (!table) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> terminal;
      RETURN_IF_FAILED_AT(site, MakeTerminal(table.Get(), terminal.put()));
      *ppTerminal = terminal.Detach();
      return S_OK;
    });
  }

  // Appends with a reference of its own.
  STDMETHODIMP SetData(IUnknown* element) override {
    return RunInFrame([&]() -> HRESULT {
      if (!element) return ReportFailure(E_INVALIDARG, Site("SetData", kUnstatedLine));
      Append(element);
      element->AddRef();
      return S_OK;
    });
  }
  STDMETHODIMP UpdateTerminalsArray() override { return UpdateMember(); }

  // The terminals of the document's terminal tables, one for each property
  // of a table. Ends with the table enumerator's last answer.
  HRESULT Rebuild() {
    const ReportSite site = Site("UpdateTerminalsArray", kUnstatedLine);
    if (!InternalAlive()) return ReportFailure(E_FAIL, site);
    ComPtr<IDocumentInternal> document;
    RETURN_IF_FAILED_AT(site, QueryNonNull(m_pInternal, &document));
    ComPtr<IPartDocumentInternal> partDocument;
    RETURN_IF_FAILED_AT(site, QueryNonNull(document.Get(), &partDocument));
    ComPtr<IUnknown> terminalTables;
    RETURN_IF_FAILED_AT(site, DropIfFailed(partDocument->GetTerminalTables(terminalTables.put()), terminalTables));
    ComPtr<IAttachedPropertyTablesInternal> tables;
    RETURN_IF_FAILED_AT(site, QueryNonNull(terminalTables.Get(), &tables));
    ComPtr<IEnumUnknown> enumerator;
    RETURN_IF_FAILED_AT(site, DropIfFailed(tables->GetTableEnumerator(1, 0, 0, enumerator.put()), enumerator));
    if (!enumerator) return ReportFailure(E_POINTER, site);

    ClearElements();
    enumerator->Reset();
    for (;;) {
      ComPtr<IUnknown> table;
      const HRESULT next = DropIfFailed(enumerator->Next(1, table.put(), nullptr), table);
      if (next != S_OK || !table) return next;
      RETURN_IF_FAILED(AddTerminalsOf(table.Get(), site));
    }
  }

 private:
  // One terminal over the table for each of its properties; a table that is
  // no property container adds none.
  HRESULT AddTerminalsOf(IUnknown* table, const ReportSite& site) {
    ComPtr<IPropertyContainerInternal> container;
    if (FAILED(QueryNonNull(table, &container))) return S_OK;
    LONG count = 0;
    RETURN_IF_FAILED_AT(site, container->GetCount(&count));
    ScopedValueRecord record;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IUnknown> property;
      RETURN_IF_FAILED_AT(site, DropIfFailed(container->GetProperty(i, record.get(), property.put()), property));
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED_AT(site, QueryNonNull(property.Get(), &identity));
      ComPtr<IUnknown> terminal;
      RETURN_IF_FAILED_AT(site, MakeTerminal(table, terminal.put()));
      record.Clear();
    }
    return S_OK;
  }

  // A new terminal over a table, stored in the array.
  HRESULT MakeTerminal(IUnknown* table, IUnknown** ppTerminal) {
    RETURN_IF_FAILED(CreateTerminalWrapper(table, m_link, ppTerminal));
    if (!*ppTerminal) return E_POINTER;
    return SetData(*ppTerminal);
  }

  terminals::TerminalsLink* m_link = nullptr;
};

AggregatableBase* NewTerminals(IUnknown* document) noexcept {
  auto* terminals = new (std::nothrow) CTerminals(document);
  if (terminals && !terminals->Constructed()) {
    delete terminals;
    return nullptr;
  }
  return terminals;
}

// ---- CTerminal -----------------------------------------------------------------

class CTerminal final : public StandAloneObject<CTerminal, ITerminalImp> {
 public:
  using Face = ITerminalAuto;
  static constexpr SourceFile kSource{".\\src\\cterminal", "CTerminal::ITerminalImp"};

  // The collection is the internal object; the table (and the document, see
  // HoldDocumentOf) are held beside it.
  CTerminal(IUnknown* table, IUnknown* collection) : StandAloneObject(collection), m_table(table) {}
  ~CTerminal() override { ReleaseFaceAndInternal(); }

  // Holds the document of the collection that makes the terminal (a counted
  // reference: the document holds neither the terminal nor its collection),
  // so that the terminal can still be placed, and find its document's
  // terminals, once that collection has gone.
  void HoldDocumentOf(IUnknown* collection) {
    ComPtr<ITerminalsImp> terminals;
    if (FAILED(QueryNonNull(collection, &terminals))) return;
    if (FAILED(DropIfFailed(terminals->GetDocument(m_document.put()), m_document))) m_document = nullptr;
  }

  // The collection that made the terminal; once it has gone, the terminals
  // of the terminal's document made anew (as the document's get_Terminals
  // makes them).
  STDMETHODIMP GetCollection(IUnknown** ppCollection) override {
    return RunInFrame([&]() -> HRESULT {
      if (!ppCollection) return E_INVALIDARG;
      *ppCollection = nullptr;
      const HRESULT hr = InternalUnknown(ppCollection);
      if (SUCCEEDED(hr) || !m_document) return hr;
      ComPtr<IUnknown> terminals;
      RETURN_IF_FAILED(CreateTerminalsWrapper(m_document.Get(), terminals.put()));
      ComPtr<ITerminalsImp> imp;
      RETURN_IF_FAILED(QueryNonNull(terminals.Get(), &imp));
      RETURN_IF_FAILED(imp->UpdateTerminalsArray());
      *ppCollection = terminals.Detach();
      return S_OK;
    });
  }

  // The text of the table's first property; empty without one.
  STDMETHODIMP get_Name(BSTR* pName) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("get_Name", kUnstatedLine);
      if (!pName) return ReportFailure(E_INVALIDARG, site);
      GUserText text;
      ComPtr<IPropertyInternal> first;
      const HRESULT found = FirstProperty(&first, site);
      RETURN_IF_FAILED(found);
      if (found == S_OK) {
        char* ansi = nullptr;
        RETURN_IF_FAILED_AT(site, first->GetText(&ansi));
        BStr wide;
        RETURN_IF_FAILED_AT(site, BstrFromAnsi(ansi, wide.put()));
        text.AssignBSTR(wide.Get());
      }
      BSTR name = text.get_BSTR();
      if (!name) return ReportFailure(E_OUTOFMEMORY, site);
      *pName = name;
      return S_OK;
    });
  }

  // Shows the name in the terminal's balloon. A terminal without a balloon
  // changes nothing: the name it reads is its table's, which the host's
  // terminal services keep.
  STDMETHODIMP put_Name(BSTR name) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("put_Name", kUnstatedLine);
      if (!m_table) return ReportFailure(E_FAIL, site);
      GUserText text;
      text.AssignBSTR(name);
      ComPtr<IUnknown> edge, balloon;
      const HRESULT placed =
          DropIfFailed(host::GetTerminalPlacement(m_table.Get(), edge.put(), balloon.put()), edge, balloon);
      RETURN_IF_FAILED_AT(site, placed);
      if (!balloon) return placed;
      ComPtr<IBalloonTextInternal> balloonText;
      RETURN_IF_FAILED_AT(site, QueryNonNull(balloon.Get(), &balloonText));
      BStr shown;
      RETURN_IF_FAILED_AT(site, BstrFromAnsi(text.GetAnsi().c_str(), shown.put()));
      return ReportIfFailed(balloonText->SetText(shown.Get()), site);
    });
  }

  STDMETHODIMP GetStatus(LONG* pStatus) override {
    return RunInFrame([&]() -> HRESULT {
      if (!pStatus) return E_INVALIDARG;
      *pStatus = 0;
      if (m_table) *pStatus = host::GetTerminalStatus(m_table.Get());
      return S_OK;
    });
  }

  // The edge's automation object; nothing while the terminal is not placed.
  STDMETHODIMP get_Edge(IUnknown** ppEdge) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("get_Edge", kUnstatedLine);
      ComPtr<IUnknown> edge, balloon;
      RETURN_IF_FAILED(Placement(ppEdge, &edge, &balloon, site));
      if (!edge) return ReportFailure(E_POINTER, site);
      ComPtr<IAutomationObjectSource> source;
      RETURN_IF_FAILED_AT(site, QueryNonNull(edge.Get(), &source));
      RETURN_IF_FAILED_AT(
          site, DropIfFailed(source->GetAutomationObject(IID_IUnknown, reinterpret_cast<void**>(ppEdge)), *ppEdge));
      return *ppEdge ? S_OK : ReportFailure(E_POINTER, site);
    });
  }

  STDMETHODIMP get_Balloon(IUnknown** ppBalloon) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("get_Balloon", kUnstatedLine);
      ComPtr<IUnknown> edge, balloon;
      RETURN_IF_FAILED(Placement(ppBalloon, &edge, &balloon, site));
      if (!balloon) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED_AT(site, QueryNonNull(balloon.Get(), &identity));
      *ppBalloon = identity.Detach();
      return S_OK;
    });
  }

  // Places the terminal on an edge. A terminal without a balloon gets one,
  // moved off the edge by the number of terminals already there and marked;
  // a balloon it has stays where it is.
  STDMETHODIMP SetTerminal(IUnknown* edge, IUnknown** ppBalloon) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("SetTerminal", kUnstatedLine);
      if (!ppBalloon || !edge) return ReportFailure(E_INVALIDARG, site);
      *ppBalloon = nullptr;
      if (!m_table) return ReportFailure(E_FAIL, site);
      BStr name;
      RETURN_IF_FAILED_AT(site, get_Name(name.put()));
      GUserText hostName;
      hostName.AssignBSTR(name.Get());
      ComPtr<IUnknown> presentEdge, balloon;
      RETURN_IF_FAILED_AT(
          site, DropIfFailed(host::GetTerminalPlacement(m_table.Get(), presentEdge.put(), balloon.put()), presentEdge,
                             balloon));
      JUnknownArray objects;
      RETURN_IF_FAILED_AT(site, objects.Add(edge));
      if (!balloon) RETURN_IF_FAILED(NewBalloon(edge, hostName, &balloon, site));
      RETURN_IF_FAILED_AT(site, objects.Add(balloon.Get()));
      const std::string ansi = hostName.GetAnsi();
      RETURN_IF_FAILED_AT(site, host::AttachTerminal(2, &objects, ansi.c_str()));
      RETURN_IF_FAILED_AT(site, balloon->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppBalloon)));
      return *ppBalloon ? S_OK : ReportFailure(E_POINTER, site);
    });
  }

  STDMETHODIMP Delete() override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("Delete", kUnstatedLine);
      if (!m_table) return ReportFailure(E_FAIL, site);
      return ReportIfFailed(host::DeleteTerminal(m_table.Get()), site);
    });
  }

  STDMETHODIMP GetProperty(IUnknown** ppTable) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("GetProperty", kUnstatedLine);
      if (!ppTable) return ReportFailure(E_INVALIDARG, site);
      *ppTable = nullptr;
      if (!m_table) return ReportFailure(E_POINTER, site);
      return m_table.CopyTo(ppTable);
    });
  }

 private:
  // The table's first property: S_OK with it, S_FALSE when there is no table
  // or no property; failures reported.
  HRESULT FirstProperty(ComPtr<IPropertyInternal>* first, const ReportSite& site) {
    if (!m_table) return S_FALSE;
    ComPtr<IPropertyContainerInternal> container;
    RETURN_IF_FAILED_AT(site, QueryNonNull(m_table.Get(), &container));
    LONG count = 0;
    RETURN_IF_FAILED_AT(site, container->GetCount(&count));
    if (count <= 0) return S_FALSE;
    ComPtr<IUnknown> property;
    RETURN_IF_FAILED_AT(site, DropIfFailed(container->GetProperty(0, nullptr, property.put()), property));
    RETURN_IF_FAILED_AT(site, QueryNonNull(property.Get(), first));
    return S_OK;
  }

  // The start of get_Edge and get_Balloon: the output checked and cleared;
  // S_FALSE (nothing to give) for a terminal without a table or not placed;
  // else the host's edge and balloon of the table.
  HRESULT Placement(IUnknown** out, ComPtr<IUnknown>* edge, ComPtr<IUnknown>* balloon, const ReportSite& site) {
    if (!out) return ReportFailure(E_INVALIDARG, site);
    *out = nullptr;
    if (!m_table || host::GetTerminalStatus(m_table.Get()) == 0) return S_FALSE;
    return ReportIfFailed(
        DropIfFailed(host::GetTerminalPlacement(m_table.Get(), edge->put(), balloon->put()), *edge, *balloon), site);
  }

  // The document the terminal belongs to: the one it holds, else its
  // collection's.
  HRESULT Document(ComPtr<IUnknown>* document, const ReportSite& site) {
    if (m_document) return m_document.CopyTo(document->put());
    ComPtr<IUnknown> collectionUnknown;
    RETURN_IF_FAILED_AT(site, GetCollection(collectionUnknown.put()));
    ComPtr<ITerminalsImp> collection;
    RETURN_IF_FAILED_AT(site, QueryNonNull(collectionUnknown.Get(), &collection));
    RETURN_IF_FAILED_AT(site, DropIfFailed(collection->GetDocument(document->put()), *document));
    return *document ? S_OK : ReportFailure(E_POINTER, site);
  }

  // A new balloon on the edge, moved off it and marked as a terminal's.
  HRESULT NewBalloon(IUnknown* edge, const GUserText& name, ComPtr<IUnknown>* balloon, const ReportSite& site) {
    RETURN_IF_FAILED_AT(
        site, DropIfFailed(host::CreateTerminalBalloon(m_table.Get(), edge, 0, 2, &name, balloon->put()), *balloon));
    if (!*balloon) return ReportFailure(E_POINTER, site);
    ComPtr<IUnknown> document;
    RETURN_IF_FAILED(Document(&document, site));
    LONG already = 0;
    const HRESULT counted = host::CountTerminalsOnEdge(document.Get(), edge, &already);
    if (FAILED(counted)) already = 0;
    const double angle = kBaseAngle + already * kAngleStep;
    RETURN_IF_FAILED_AT(site, host::MoveBalloon(balloon->Get(), kOffset * std::cos(angle), kOffset * std::sin(angle)));
    ComPtr<IBalloonAttributesInternal> attributes;
    if (FAILED(QueryNonNull(balloon->Get(), &attributes))) return S_OK;
    BalloonAttributeBlock block{};
    RETURN_IF_FAILED_AT(site, attributes->GetAttributes(&block));
    block.words[1] |= BalloonAttributeBlock::kTerminalFlag;
    return ReportIfFailed(attributes->SetAttributes(&block), site);
  }

  ComPtr<IUnknown> m_table;
  ComPtr<IUnknown> m_document;  // counted; null for a terminal made over no collection
};

AggregatableBase* NewTerminal(IUnknown* table, IUnknown* collection) noexcept {
  auto* terminal = new (std::nothrow) CTerminal(table, collection);
  if (terminal) terminal->HoldDocumentOf(collection);
  return terminal;
}

// ---- The faces -------------------------------------------------------------------
// Both report every failure at the member's line, every missing object as
// E_POINTER.

namespace {
// The edge a client places a terminal on, as the terminal takes it: its host
// reference (kind 5), or, for an object that gives none, its own IUnknown. A
// null edge is E_INVALIDARG.
class EdgeReference : public adapt::Adapter {
 public:
  explicit EdgeReference(IDispatch* edge) : edge_(edge) {}
  HRESULT Check() const { return edge_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() {
    if (SUCCEEDED(GetInternalReferenceByKind(edge_, 5, value_.put())) && value_) return S_OK;
    value_ = nullptr;
    return edge_->QueryInterface(IID_IUnknown, value_.put_void());
  }
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IDispatch* edge_;
  ComPtr<IUnknown> value_;
};
}  // namespace

// The one-line forms of both faces, every failure reported at the member's
// site: an object handed out as its IDispatch (the output cleared first, a
// missing object E_POINTER), and a slot with its arguments.
template <class Class, class Base>
class ReportingFace : public Base {
 protected:
  template <class Imp, class... P, class... A>
  HRESULT DispatchOf(HRESULT (STDMETHODCALLTYPE Imp::*slot)(P...), IDispatch** out, const ReportSite& site,
                     A&&... leading) const {
    const ObjectConversion unreported = ObjectConversion{false, ReportSite{}}.Cleared();
    return ReportIfFailed(this->GetDispatch(slot, out, unreported, std::forward<A>(leading)...), site);
  }
  template <class Imp, class... P, class... A>
  HRESULT Pass(HRESULT (STDMETHODCALLTYPE Imp::*slot)(P...), const ReportSite& site, A&&... args) const {
    return ReportIfFailed(this->Forward(slot, std::forward<A>(args)...), site);
  }
};

class CDTerminal : public AutomationObject<CDTerminal, ITerminalAuto, ReportingFace> {
 public:

  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    return DispatchOf(&ITerminalImp::GetApplication, ppApplication, ZQ_SITE(kUnstatedLine));
  }
  // The terminals collection (or its document's terminals, once the
  // collection that made the terminal has gone).
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    return DispatchOf(&ITerminalImp::GetCollection, ppParent, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_Name(BSTR* pName) override { return Pass(&ITerminalImp::get_Name, ZQ_SITE(kUnstatedLine), Output(pName)); }
  STDMETHODIMP put_Name(BSTR name) override { return Pass(&ITerminalImp::put_Name, ZQ_SITE(kUnstatedLine), name); }
  STDMETHODIMP get_Status(LONG* pStatus) override {
    return Pass(&ITerminalImp::GetStatus, ZQ_SITE(kUnstatedLine), Output(pStatus));
  }
  STDMETHODIMP get_Edge(IDispatch** ppEdge) override { return Placed(&ITerminalImp::get_Edge, ppEdge, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_Balloon(IDispatch** ppBalloon) override {
    return Placed(&ITerminalImp::get_Balloon, ppBalloon, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP SetTerminal(IDispatch* edge, IDispatch** ppBalloon) override {
    return DispatchOf(&ITerminalImp::SetTerminal, ppBalloon, ZQ_SITE(kUnstatedLine), EdgeReference(edge));
  }
  STDMETHODIMP Delete() override { return Pass(&ITerminalImp::Delete, ZQ_SITE(kUnstatedLine)); }

 private:
  // get_Edge and get_Balloon: nothing while the terminal is not placed
  // (status 0).
  HRESULT Placed(HRESULT (STDMETHODCALLTYPE ITerminalImp::*slot)(IUnknown**), IDispatch** out,
                 const ReportSite& site) const {
    if (!out) return ReportFailure(E_INVALIDARG, site);
    *out = nullptr;
    ComPtr<ITerminalImp> terminal;
    RETURN_IF_FAILED_AT(site, QueryInternal(&terminal));
    LONG status = 0;
    RETURN_IF_FAILED_AT(site, terminal->GetStatus(&status));
    if (status == 0) return S_OK;
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED_AT(site, DropIfFailed((terminal.Get()->*slot)(object.put()), object));
    return ReportIfFailed(ReturnNewObject(object.Get(), out, ReportSite{}), site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTerminal)

class CDTerminals : public AutomationObject<CDTerminals, ITerminalsAuto, ReportingFace> {
 public:

  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    return DispatchOf(&ITerminalsImp::GetApplication, ppApplication, ZQ_SITE(kUnstatedLine));
  }
  // The document.
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    return DispatchOf(&ITerminalsImp::GetDocument, ppParent, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_Count(LONG* pCount) override { return Pass(&ITerminalsImp::get_Count, ZQ_SITE(kUnstatedLine), Output(pCount)); }
  // A collection that succeeds without an enumerator is E_POINTER.
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) override {
    const HRESULT hr = Forward(&ITerminalsImp::_NewEnum, Cleared(ppEnumerator));
    return ReportIfFailed(Delivered(hr, SUCCEEDED(hr) ? *ppEnumerator : nullptr), ZQ_SITE(kUnstatedLine));
  }
  // Item(1) is the first terminal; an index outside 1 .. Count is E_INVALIDARG.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    return DispatchOf(&ITerminalsImp::Item, ppItem, ZQ_SITE(kUnstatedLine), ListIndex(index));
  }
  STDMETHODIMP AddTerminal(BSTR name, IDispatch** ppTerminal) override {
    return DispatchOf(&ITerminalsImp::AddTerminal, ppTerminal, ZQ_SITE(kUnstatedLine), name);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTerminals)
