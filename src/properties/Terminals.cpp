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
#include "properties/StandAloneObject.h"


namespace {

// Placement of a new balloon: moved by kOffset in the direction kBaseAngle
// plus kAngleStep for each terminal already on the edge.
constexpr double kOffset = 0.015;
constexpr double kBaseAngle = 0.7853981633974483;    // 45 degrees
constexpr double kAngleStep = 0.30543261909900765;  // 17.5 degrees

// hr, reported at the site when it is a failure.
HRESULT Reported(HRESULT hr, const ReportSite& site) { return FAILED(hr) ? ReportFailure(hr, site) : hr; }

// An interface of an object (QueryNonNull), every failure reported.
template <class I>
HRESULT ReportedQuery(IUnknown* object, ComPtr<I>* out, const ReportSite& site) {
  return Reported(QueryNonNull(object, out), site);
}

// The back reference of a terminal to the collection that made it: a small
// counted object that the collection holds and clears when it goes. A
// terminal holds the link, not the collection, so a collection and its
// terminals form no cycle, and a terminal that outlives its collection finds
// it gone (E_FAIL) instead of touching freed memory.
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

}  // namespace

// ---- CTerminals ----------------------------------------------------------------

class CTerminals final : public StandAloneList<CTerminals, ITerminalsImp> {
 public:
  static constexpr const IID& kFaceIID = DIID_Terminals;
  static constexpr const IID& kFaceVtblIID = IID_ITerminalsAuto;
  static constexpr SourceFile kSource{".\\src\\cterminals", "CTerminals::ITerminalsImp"};
  static constexpr int kCountLine = 97;
  static constexpr int kNewEnumLine = 131;
  static constexpr const char* kNextName = "TerminalsNextEnumVARIANT";
  static constexpr int kNextLine = 355;
  static constexpr int kItemLine = 166;

  explicit CTerminals(IUnknown* document) : StandAloneList(document) {
    m_link = new (std::nothrow) TerminalsLink(OuterForwardingIUnknown());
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
      const ReportSite site = Site("AddTerminal", 214);
      if (!ppTerminal) return ReportFailure(E_INVALIDARG, site);
      *ppTerminal = nullptr;
      GUserText text;
      text.AssignBSTR(name);
      ComPtr<IUnknown> document;
      RETURN_IF_FAILED(Reported(GetDocument(document.put()), site));
      if (!document) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> table;
      RETURN_IF_FAILED(Reported(
          host::CreateTerminal(document.Get(), text.GetAnsi().c_str(), table.put()), site));
      if (!table) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> terminal;
      RETURN_IF_FAILED(Reported(MakeTerminal(table.Get(), terminal.put()), site));
      *ppTerminal = terminal.Detach();
      return S_OK;
    });
  }

  // Appends with a reference of its own.
  STDMETHODIMP SetData(IUnknown* element) override {
    return RunInFrame([&]() -> HRESULT {
      if (!element) return ReportFailure(E_INVALIDARG, Site("SetData", 251));
      Append(element);
      element->AddRef();
      return S_OK;
    });
  }
  STDMETHODIMP UpdateTerminalsArray() override {
    return RunInFrame([&] { return Rebuild(); });
  }

  // One terminal for each terminal table of the document that has a
  // property. Ends with the table enumerator's last answer.
  HRESULT Rebuild() {
    const ReportSite site = Site("UpdateTerminalsArray", 302);
    if (!InternalAlive()) return ReportFailure(E_FAIL, site);
    ComPtr<IDocumentInternal> document;
    RETURN_IF_FAILED(ReportedQuery(m_pInternal, &document, site));
    ComPtr<IPartDocumentInternal> partDocument;
    RETURN_IF_FAILED(ReportedQuery(document.Get(), &partDocument, site));
    ComPtr<IUnknown> terminalTables;
    RETURN_IF_FAILED(Reported(partDocument->GetTerminalTables(terminalTables.put()), site));
    ComPtr<IAttachedPropertyTablesInternal> tables;
    RETURN_IF_FAILED(ReportedQuery(terminalTables.Get(), &tables, site));
    ComPtr<IEnumUnknown> enumerator;
    RETURN_IF_FAILED(Reported(tables->GetTableEnumerator(1, 0, 0, enumerator.put()), site));
    if (!enumerator) return ReportFailure(E_POINTER, site);

    ClearElements();
    enumerator->Reset();
    for (;;) {
      ComPtr<IUnknown> table;
      const HRESULT next = enumerator->Next(1, table.put(), nullptr);
      if (next != S_OK || !table) return next;
      ComPtr<IPropertyContainerInternal> container;
      if (FAILED(QueryNonNull(table.Get(), &container))) continue;
      LONG count = 0;
      RETURN_IF_FAILED(Reported(container->GetCount(&count), site));
      if (count <= 0) continue;
      ScopedValueRecord record;
      ComPtr<IUnknown> property;
      RETURN_IF_FAILED(Reported(container->GetProperty(0, record.get(), property.put()), site));
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(ReportedQuery(property.Get(), &identity, site));
      ComPtr<IUnknown> terminal;
      RETURN_IF_FAILED(Reported(MakeTerminal(table.Get(), terminal.put()), site));
    }
  }

 private:
  // A new terminal over a table, stored in the array.
  HRESULT MakeTerminal(IUnknown* table, IUnknown** ppTerminal) {
    RETURN_IF_FAILED(CreateTerminalWrapper(table, m_link, ppTerminal));
    if (!*ppTerminal) return E_POINTER;
    return SetData(*ppTerminal);
  }

  TerminalsLink* m_link = nullptr;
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
  static constexpr const IID& kFaceIID = DIID_Terminal;
  static constexpr const IID& kFaceVtblIID = IID_ITerminalAuto;
  static constexpr SourceFile kSource{".\\src\\cterminal", "CTerminal::ITerminalImp"};

  // The collection is the internal object; the table is held beside it.
  CTerminal(IUnknown* table, IUnknown* collection) : StandAloneObject(collection), m_table(table) {}
  ~CTerminal() override { ReleaseFaceAndInternal(); }

  STDMETHODIMP GetCollection(IUnknown** ppCollection) override { return InternalObjectMember(ppCollection); }

  // The text of the table's first property; empty without one.
  STDMETHODIMP get_Name(BSTR* pName) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("get_Name", 88);
      if (!pName) return ReportFailure(E_INVALIDARG, site);
      GUserText text;
      ComPtr<IPropertyInternal> first;
      const HRESULT found = FirstProperty(&first, site);
      RETURN_IF_FAILED(found);
      if (found == S_OK) {
        char* ansi = nullptr;
        RETURN_IF_FAILED(Reported(first->GetText(&ansi), site));
        BStr wide;
        RETURN_IF_FAILED(Reported(BstrFromAnsi(ansi, wide.put()), site));
        text.AssignBSTR(wide.Get());
      }
      BSTR name = text.get_BSTR();
      if (!name) return ReportFailure(E_OUTOFMEMORY, site);
      *pName = name;
      return S_OK;
    });
  }

  // Stores the name in the table's first property, then shows it in the
  // balloon when there is one.
  STDMETHODIMP put_Name(BSTR name) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("put_Name", 131);
      GUserText text;
      text.AssignBSTR(name);
      ComPtr<IPropertyInternal> first;
      const HRESULT found = FirstProperty(&first, site);
      RETURN_IF_FAILED(found);
      if (found != S_OK) return ReportFailure(E_FAIL, site);  // nowhere to store the name
      const std::string ansi = text.GetAnsi();
      RETURN_IF_FAILED(Reported(first->SetText(ansi.c_str()), site));
      ComPtr<IUnknown> edge, balloon;
      RETURN_IF_FAILED(Reported(host::GetTerminalPlacement(m_table.Get(), edge.put(), balloon.put()), site));
      if (!balloon) return S_OK;
      ComPtr<IBalloonTextInternal> balloonText;
      RETURN_IF_FAILED(ReportedQuery(balloon.Get(), &balloonText, site));
      BStr shown;
      RETURN_IF_FAILED(Reported(BstrFromAnsi(ansi.c_str(), shown.put()), site));
      return Reported(balloonText->SetText(shown.Get()), site);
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
      const ReportSite site = Site("get_Edge", 172);
      ComPtr<IUnknown> edge, balloon;
      RETURN_IF_FAILED(Placement(ppEdge, &edge, &balloon, site));
      if (!edge) return ReportFailure(E_POINTER, site);
      ComPtr<IAutomationObjectSource> source;
      RETURN_IF_FAILED(ReportedQuery(edge.Get(), &source, site));
      RETURN_IF_FAILED(Reported(source->GetAutomationObject(IID_IUnknown, reinterpret_cast<void**>(ppEdge)), site));
      return *ppEdge ? S_OK : ReportFailure(E_POINTER, site);
    });
  }

  STDMETHODIMP get_Balloon(IUnknown** ppBalloon) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("get_Balloon", 208);
      ComPtr<IUnknown> edge, balloon;
      RETURN_IF_FAILED(Placement(ppBalloon, &edge, &balloon, site));
      if (!balloon) return ReportFailure(E_POINTER, site);
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(ReportedQuery(balloon.Get(), &identity, site));
      *ppBalloon = identity.Detach();
      return S_OK;
    });
  }

  // Places the terminal on an edge. A terminal without a balloon gets one,
  // moved off the edge by the number of terminals already there and marked;
  // a balloon it has stays where it is.
  STDMETHODIMP SetTerminal(IUnknown* edge, IUnknown** ppBalloon) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("SetTerminal", 251);
      if (!ppBalloon || !edge) return ReportFailure(E_INVALIDARG, site);
      *ppBalloon = nullptr;
      if (!m_table) return ReportFailure(E_FAIL, site);
      BStr name;
      RETURN_IF_FAILED(Reported(get_Name(name.put()), site));
      GUserText hostName;
      hostName.AssignBSTR(name.Get());
      ComPtr<IUnknown> presentEdge, balloon;
      RETURN_IF_FAILED(
          Reported(host::GetTerminalPlacement(m_table.Get(), presentEdge.put(), balloon.put()), site));
      JUnknownArray objects;
      RETURN_IF_FAILED(Reported(objects.Add(edge), site));
      if (!balloon) RETURN_IF_FAILED(NewBalloon(edge, hostName, &balloon, site));
      RETURN_IF_FAILED(Reported(objects.Add(balloon.Get()), site));
      const std::string ansi = hostName.GetAnsi();
      RETURN_IF_FAILED(Reported(host::AttachTerminal(2, &objects, ansi.c_str()), site));
      RETURN_IF_FAILED(Reported(balloon->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppBalloon)), site));
      return *ppBalloon ? S_OK : ReportFailure(E_POINTER, site);
    });
  }

  STDMETHODIMP Delete() override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("Delete", 318);
      if (!m_table) return ReportFailure(E_FAIL, site);
      return Reported(host::DeleteTerminal(m_table.Get()), site);
    });
  }

  STDMETHODIMP GetProperty(IUnknown** ppTable) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = Site("GetProperty", 334);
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
    RETURN_IF_FAILED(ReportedQuery(m_table.Get(), &container, site));
    LONG count = 0;
    RETURN_IF_FAILED(Reported(container->GetCount(&count), site));
    if (count <= 0) return S_FALSE;
    ComPtr<IUnknown> property;
    RETURN_IF_FAILED(Reported(container->GetProperty(0, nullptr, property.put()), site));
    RETURN_IF_FAILED(ReportedQuery(property.Get(), first, site));
    return S_OK;
  }

  // The start of get_Edge and get_Balloon: the output checked and cleared;
  // S_FALSE (nothing to give) for a terminal without a table or not placed;
  // else the host's edge and balloon of the table.
  HRESULT Placement(IUnknown** out, ComPtr<IUnknown>* edge, ComPtr<IUnknown>* balloon, const ReportSite& site) {
    if (!out) return ReportFailure(E_INVALIDARG, site);
    *out = nullptr;
    if (!m_table || host::GetTerminalStatus(m_table.Get()) == 0) return S_FALSE;
    return Reported(host::GetTerminalPlacement(m_table.Get(), edge->put(), balloon->put()), site);
  }

  // A new balloon on the edge, moved off it and marked as a terminal's.
  HRESULT NewBalloon(IUnknown* edge, const GUserText& name, ComPtr<IUnknown>* balloon, const ReportSite& site) {
    RETURN_IF_FAILED(Reported(
        host::CreateTerminalBalloon(m_table.Get(), edge, 0, 2, &name, balloon->put()), site));
    if (!*balloon) return ReportFailure(E_POINTER, site);
    ComPtr<IUnknown> collectionUnknown;
    RETURN_IF_FAILED(Reported(GetCollection(collectionUnknown.put()), site));
    ComPtr<ITerminalsImp> collection;
    RETURN_IF_FAILED(ReportedQuery(collectionUnknown.Get(), &collection, site));
    ComPtr<IUnknown> document;
    RETURN_IF_FAILED(Reported(collection->GetDocument(document.put()), site));
    if (!document) return ReportFailure(E_POINTER, site);
    LONG already = 0;
    const HRESULT counted = host::CountTerminalsOnEdge(document.Get(), edge, &already);
    if (FAILED(counted)) already = 0;
    const double angle = kBaseAngle + already * kAngleStep;
    RETURN_IF_FAILED(
        Reported(host::MoveBalloon(balloon->Get(), kOffset * std::cos(angle), kOffset * std::sin(angle)), site));
    ComPtr<IBalloonAttributesInternal> attributes;
    if (FAILED(QueryNonNull(balloon->Get(), &attributes))) return S_OK;
    BalloonAttributeBlock block{};
    RETURN_IF_FAILED(Reported(attributes->GetAttributes(&block), site));
    block.words[1] |= BalloonAttributeBlock::kTerminalFlag;
    return Reported(attributes->SetAttributes(&block), site);
  }

  ComPtr<IUnknown> m_table;
};

AggregatableBase* NewTerminal(IUnknown* table, IUnknown* collection) noexcept {
  return new (std::nothrow) CTerminal(table, collection);
}

// ---- The faces -------------------------------------------------------------------
// Both report every failure at the member's line, every missing object as
// E_POINTER.

namespace {
// The face's outer object (the stand-alone object) asked for its interface.
template <class I>
HRESULT ReportedImp(const AggregatableBase& face, ComPtr<I>* out, const ReportSite& site) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(Reported(face.GetControllingUnknown(&outer), site));
  return ReportedQuery(outer, out, site);
}

// An object a slot gave (hr), handed out as its IDispatch.
HRESULT ReportedDispatch(HRESULT hr, IUnknown* object, IDispatch** out, const ReportSite& site) {
  RETURN_IF_FAILED(Reported(hr, site));
  if (!object) return ReportFailure(E_POINTER, site);
  IDispatch* dispatch = nullptr;
  RETURN_IF_FAILED(Reported(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), site));
  if (!dispatch) return ReportFailure(E_POINTER, site);
  *out = dispatch;
  return S_OK;
}
}  // namespace

// The members both faces run: the interface asked of the outer object, one
// slot, the result reported.
template <class Class, class Base>
class ReportingFace : public Base {
 protected:
  // A slot that yields an object, handed out as its IDispatch.
  template <class Imp, class... P, class... A>
  HRESULT DispatchOf(HRESULT (STDMETHODCALLTYPE Imp::*slot)(P...), IDispatch** out, const ReportSite& site,
                     A&&... leading) const {
    return RunInFrame([&]() -> HRESULT {
      if (!out) return ReportFailure(E_INVALIDARG, site);
      *out = nullptr;
      ComPtr<Imp> imp;
      RETURN_IF_FAILED(ReportedImp(this->Self(), &imp, site));
      ComPtr<IUnknown> object;
      const HRESULT hr = (imp.Get()->*slot)(std::forward<A>(leading)..., object.put());
      return ReportedDispatch(hr, object.Get(), out, site);
    });
  }
  // A slot with its arguments unchanged.
  template <class Imp, class... P, class... A>
  HRESULT Pass(HRESULT (STDMETHODCALLTYPE Imp::*slot)(P...), const ReportSite& site, A&&... args) const {
    return RunInFrame([&]() -> HRESULT {
      ComPtr<Imp> imp;
      RETURN_IF_FAILED(ReportedImp(this->Self(), &imp, site));
      return Reported((imp.Get()->*slot)(std::forward<A>(args)...), site);
    });
  }
  // A slot that fills an output, which must not be null.
  template <class Imp, class T, class... P>
  HRESULT Fill(HRESULT (STDMETHODCALLTYPE Imp::*slot)(P...), const ReportSite& site, T* output) const {
    if (!output) return RunInFrame([&] { return ReportFailure(E_INVALIDARG, site); });
    return Pass(slot, site, output);
  }
};

class CDTerminal : public AutomationObject<CDTerminal, ITerminalAuto, ReportingFace> {
 public:
  using Internal = ITerminalImp;
  static constexpr const IID& kDispIID = DIID_Terminal;
  static constexpr const IID& kVtblIID = IID_ITerminalAuto;
  static constexpr SourceFile kSource{".\\src\\cdterminal", "CDTerminal::ITerminalAutoImp"};

  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    return DispatchOf(&ITerminalImp::GetApplication, ppApplication, ZQ_SITE(61));
  }
  // The terminals collection.
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    return DispatchOf(&ITerminalImp::GetCollection, ppParent, ZQ_SITE(92));
  }
  STDMETHODIMP get_Name(BSTR* pName) override { return Fill(&ITerminalImp::get_Name, ZQ_SITE(123), pName); }
  STDMETHODIMP put_Name(BSTR name) override { return Pass(&ITerminalImp::put_Name, ZQ_SITE(146), name); }
  STDMETHODIMP get_Status(LONG* pStatus) override {
    return Fill(&ITerminalImp::GetStatus, ZQ_SITE(169), pStatus);
  }
  STDMETHODIMP get_Edge(IDispatch** ppEdge) override { return Placed(&ITerminalImp::get_Edge, ppEdge, ZQ_SITE(196)); }
  STDMETHODIMP get_Balloon(IDispatch** ppBalloon) override {
    return Placed(&ITerminalImp::get_Balloon, ppBalloon, ZQ_SITE(236));
  }

  // The edge reaches the terminal as its internal reference (kind 5), or as
  // its own IUnknown when it gives none.
  STDMETHODIMP SetTerminal(IDispatch* edge, IDispatch** ppBalloon) override try {
    ZQ_METHOD_FRAME();
    const ReportSite site = ZQ_SITE(276);
    if (!ppBalloon || !edge) return ReportFailure(E_INVALIDARG, site);
    *ppBalloon = nullptr;
    ComPtr<ITerminalImp> terminal;
    RETURN_IF_FAILED(ReportedImp(*this, &terminal, site));
    ComPtr<IUnknown> reference;
    if (FAILED(GetInternalReferenceByKind(edge, 5, reference.put())) || !reference)
      RETURN_IF_FAILED(Reported(edge->QueryInterface(IID_IUnknown, reference.put_void()), site));
    ComPtr<IUnknown> balloon;
    const HRESULT hr = terminal->SetTerminal(reference.Get(), balloon.put());
    return ReportedDispatch(hr, balloon.Get(), ppBalloon, site);
  } ZQ_MEMBER_CATCH

  STDMETHODIMP Delete() override { return Pass(&ITerminalImp::Delete, ZQ_SITE(318)); }

 private:
  // get_Edge and get_Balloon: nothing while the terminal is not placed.
  HRESULT Placed(HRESULT (STDMETHODCALLTYPE ITerminalImp::*slot)(IUnknown**), IDispatch** out,
                 const ReportSite& site) const {
    return RunInFrame([&]() -> HRESULT {
      if (!out) return ReportFailure(E_INVALIDARG, site);
      *out = nullptr;
      ComPtr<ITerminalImp> terminal;
      RETURN_IF_FAILED(ReportedImp(*this, &terminal, site));
      LONG status = 0;
      RETURN_IF_FAILED(Reported(terminal->GetStatus(&status), site));
      if (status == 0) return S_OK;
      ComPtr<IUnknown> object;
      const HRESULT hr = (terminal.Get()->*slot)(object.put());
      return ReportedDispatch(hr, object.Get(), out, site);
    });
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTerminal)

class CDTerminals : public AutomationObject<CDTerminals, ITerminalsAuto, ReportingFace> {
 public:
  using Internal = ITerminalsImp;
  static constexpr const IID& kDispIID = DIID_Terminals;
  static constexpr const IID& kVtblIID = IID_ITerminalsAuto;
  static constexpr SourceFile kSource{".\\src\\cdterminals", "CDTerminals::ITerminalsAutoImp"};

  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    return DispatchOf(&ITerminalsImp::GetApplication, ppApplication, ZQ_SITE(58));
  }
  // The document.
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    return DispatchOf(&ITerminalsImp::GetDocument, ppParent, ZQ_SITE(89));
  }
  STDMETHODIMP get_Count(LONG* pCount) override {
    return Fill(&ITerminalsImp::get_Count, ZQ_SITE(119), pCount);
  }
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) override {
    return Fill(&ITerminalsImp::_NewEnum, ZQ_SITE(142), ppEnumerator);
  }

  // Item(1) is the first terminal; an index outside 1 .. Count is E_INVALIDARG.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override try {
    ZQ_METHOD_FRAME();
    const ReportSite site = ZQ_SITE(168);
    if (!ppItem) return ReportFailure(E_INVALIDARG, site);
    *ppItem = nullptr;
    ComPtr<ITerminalsImp> terminals;
    RETURN_IF_FAILED(ReportedImp(*this, &terminals, site));
    LONG position = 0;
    RETURN_IF_FAILED(Reported(host::GetLongFromVariant(index, &position), site));
    if (position < 1) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IUnknown> terminal;
    const HRESULT hr = terminals->Item(position - 1, terminal.put());
    return ReportedDispatch(hr, terminal.Get(), ppItem, site);
  } ZQ_MEMBER_CATCH

  STDMETHODIMP AddTerminal(BSTR name, IDispatch** ppTerminal) override {
    return DispatchOf(&ITerminalsImp::AddTerminal, ppTerminal, ZQ_SITE(211), name);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDTerminals)
