#include "anyhost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "fakes/all_any.h"
#include "idl/weldment.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/fwautomation.h"
#include "host/geometry2d.h"
#include "host/kernel.h"
#include "host/layer.h"
#include "host/objectbinding.h"
#include "host/ordinal_override.h"
#include "host/partbrep.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partreference.h"
#include "host/partutility.h"
#include "host/preferences.h"
#include "host/profilehelper.h"
#include "host/propertyservices.h"
#include "host/styleimport.h"
#include "host/utility.h"

namespace anyhost {

// QueryInterface and LeftoverAs scan this table from the front and take the first entry whose IID
// matches, so of two entries with one IID the later would never be reached.
std::span<const FacetEntry> Facets() { return kFacets_all; }

namespace {

// What the host answers: mostly S_OK; otherwise a failure, or S_FALSE.
constexpr HRESULT kOtherResults[] = {S_FALSE,
                                     E_FAIL,
                                     E_NOINTERFACE,
                                     E_INVALIDARG,
                                     E_POINTER,
                                     E_NOTIMPL,
                                     E_ACCESSDENIED,
                                     HRESULT_of(0x807B0078u),  // a computation's status
                                     DISP_E_TYPEMISMATCH,
                                     E_ABORT};
// Counts and other 32-bit values: zero, a few, below zero, large ones up to
// the 32-bit limit.
constexpr LONG kLongs[] = {0, 1, 2, 3, -1, 1, 5, -2, INT_MIN, 0, 2, 100, 7, 4, 1, 3, INT_MAX, 65536, 0x10000000, 2};
// Two of the ten entries, 0xFFFFFFFF and 0x7FFFFFFF, lie above kHugeCount. The first also turns
// into -1 when a caller stores it in a signed 32-bit variable, and the second is the largest value
// that does not.
constexpr ULONG kULongs[] = {0, 1, 1, 2, 0xFFFFFFFFu, 0, 1, 3, 0x7FFFFFFFu, 65536};
// 0x100000000 has 32 zero low bits, so code that cuts a handle down to 32 bits sees null where the
// host gave a value. The two LLONG limits probe arithmetic and sign handling at full width.
constexpr LONG_PTR kLongPtrs[] = {0, 1, -1, 2, static_cast<LONG_PTR>(LLONG_MAX), static_cast<LONG_PTR>(LLONG_MIN),
                                  0x100000000LL, 3};
// A count at or above this cannot be allocated for (the harness caps one
// allocation well below it).
constexpr long long kHugeCount = 0x1000000;
// Slot answers past kOtherResults: the host throws.
constexpr std::uint8_t kThrowBadAlloc = 0xFE;
// Answer tests for these two bytes before it asks Verdict, so only facet calls throw. In Serve
// they are ordinary failures: 0xFE - 0xA0 is 94, which picks entry 4 (E_POINTER), and 94 / 10 is
// 9, an odd number, so outputs are left behind as well.
constexpr std::uint8_t kThrowOther = 0xFD;
// Used for VARIANT booleans too: 0 and -1 are VARIANT_FALSE and VARIANT_TRUE, while 1 and 2 are
// true to a test against zero but unequal to VARIANT_TRUE.
constexpr SHORT kShorts[] = {0, -1, 1, 2, SHRT_MIN, 112, 115, 3};
// The ends of the unsigned range and two small values; read as a signed byte, 255 is -1.
constexpr BYTE kBytes[] = {0, 1, 255, 2};
// Besides the non-finite values this holds the edges of a conversion to a 32-bit integer:
// 2147483648 is one above INT_MAX and -2147483649 one below INT_MIN. 1e-310 is subnormal, so its
// reciprocal overflows to infinity, and -0.0 equals 0.0 while its sign bit is set.
constexpr double kDoubles[] = {0.0,
                               1.0,
                               -1.0,
                               0.5,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e308,
                               2.0,
                               3.0,
                               4.0,
                               -0.0,
                               1e-310,
                               2147483648.0,
                               -2147483649.0,
                               0.001};
// Texts: none, empty, short, with an embedded NUL, long.
const char16_t kLong[] =
    u"A long text of the host: 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
    u"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789";
// The length is kept beside the pointer because a text may contain a NUL: u"a\0b" counts as 3
// units, where a search for the terminator would stop at 1. A null text has length 0, so code that
// only uses the length needs no separate test.
struct Text {
  const char16_t* text;
  UINT length;
};
// The first two entries keep a null text and an empty one apart, which matters for BSTR outputs:
// null gives a null BSTR, u"" an allocated one of length zero. The long entry's length is its
// array size less the terminator.
const Text kTexts[] = {{nullptr, 0},   {u"", 0},          {u"Name", 4},
                       {u"Feature 1", 9}, {u"a\0b", 3},     {kLong, sizeof kLong / sizeof kLong[0] - 1},
                       {u"\u00e9\u4e2d", 2}, {u"3.5", 3}};
// Narrow texts for the char outputs. The null entry is handed on as null where a pointer is the
// output, and becomes an empty string where the text is copied into a buffer. The last entry has
// bytes above 0x7F, negative where char is signed.
const char* const kAnsiTexts[] = {nullptr, "", "Name", "3.5", "Feature 1", "\xc3\xa9t\xc3\xa9"};

// Maps a script byte onto a table of any size up to 256 by remainder: for the 20 entries of
// kLongs, byte 28 gives entry 8, INT_MIN. A value listed more than once comes up more often.
// Adding or moving an entry changes what the bytes of existing inputs mean.
template <class T, std::size_t N>
T Pick(const T (&table)[N], std::uint8_t b) {
  return table[b % N];
}

// " (byte -n)": where an answer's byte lies, for the trace (none: the
// stand-in's answer).
std::string FromEnd(std::size_t from) { return from ? " (byte -" + std::to_string(from) + ")" : std::string(); }

// The answer a script byte gives (below 0xA0 S_OK), and whether a failure
// leaves things in its outputs.
constexpr HRESULT Verdict(std::uint8_t b) {
  // 160 of the 256 bytes succeed plainly. Above them the table repeats every ten bytes: 0xA0 gives
  // S_FALSE, 0xA1 gives E_FAIL, and 0xAB, eleven above the start, gives E_FAIL again.
  return b < 0xA0 ? S_OK : kOtherResults[(b - 0xA0) % std::size(kOtherResults)];
}
// Every second run of ten bytes leaves things behind. 0xA1 is 1 above the start, 1 / 10 is 0, and
// the outputs stay untouched; 0xAB is 11 above, 11 / 10 is 1, and the same E_FAIL comes with
// leftovers. Callers test for failure first, because 0xAA satisfies this as well but stands for
// S_FALSE, a success.
constexpr bool LeavesBehind(std::uint8_t b) { return b >= 0xA0 && (b - 0xA0) / std::size(kOtherResults) % 2 == 1; }
// Ties the named bytes of the header to the arithmetic above, so that a new entry in kOtherResults
// or a moved threshold stops the build and does not silently change what those names stand for.
static_assert(Verdict(kAnswerSFalse) == S_FALSE && Verdict(kAnswerFail) == E_FAIL && !LeavesBehind(kAnswerFail) &&
                  Verdict(kAnswerFailLeaving) == E_FAIL && LeavesBehind(kAnswerFailLeaving),
              "the answers anyhost.h names");

// The leftover as an IDispatch: its IUnknown and IDispatch members are uses
// of the leftover like any other.
class LeftoverDispatch final : public IDispatch, public FacetBase {
 public:
  // The owner is expected to be the leftover, since that role makes Answer record the call and
  // return E_FAIL before it reads a script byte.
  explicit LeftoverDispatch(Object& owner) : FacetBase(owner, "IDispatch") {}
  // The cast fixes which base the void pointer refers to. The class has two bases, and a caller
  // takes the pointer for an IDispatch, so handing out a plain this would only be right by luck of
  // the layout.
  void* FacetInterface() override { return static_cast<IDispatch*>(this); }
  // The three IUnknown members go to the owning object, which keeps one identity and one count for
  // all its facets and records the call when it is the leftover.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return Owner().QueryInterface(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return Owner().AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Owner().Release(); }
  // The slot numbers are positions in the vtable: IUnknown takes 0 to 2, so the four members of
  // IDispatch are 3 to 6. The empty list means no output is touched.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return Answer(3, "GetTypeInfoCount", {}); }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return Answer(4, "GetTypeInfo", {}); }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return Answer(5, "GetIDsOfNames", {});
  }
  // None of the arguments is looked at, so a call with null parameters is recorded like any other.
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return Answer(6, "Invoke", {});
  }
};
// This function's address is also the key under which FacetOf stores the facet, so an owner makes
// one LeftoverDispatch at most however often it is asked.
FacetBase* MakeLeftoverDispatch(Object& owner) { return new LeftoverDispatch(owner); }

}  // namespace

// ---------------------------------------------------------------- Session
Session& Session::Get() {
  // Built on the first call and then shared by the objects and the installed services, which is
  // how both sides draw on the same script.
  static Session session;
  return session;
}

// Objects remember the address of an entry of the served list as the IID of their face
// (Object::QueryInterface), so the list must not be replaced while host objects are alive. The
// factory is kept as a plain pointer and takes no reference here.
void Session::Setup(IDispatchObjectFactory* factory, std::vector<IID> served) {
  factory_ = factory;
  served_ = std::move(served);
}

// Starts a run. The clean-up has to come before the counters and failure_ are reset, because
// deleting objects and freeing lists can itself report to the session, and those reports belong to
// the run that is over. The script is not copied, so the buffer must stay valid until the run has
// ended.
void Session::Begin(const std::uint8_t* script, std::size_t size) {
  // What failed calls of the last run left behind goes; a text or an array
  // the library freed already is freed twice here (the sanitizer's finding).
  if (leftover_) {
    // Deleted directly and not released: AddRef and Release on the leftover only record a use and
    // never change its count.
    delete leftover_;
    leftover_ = nullptr;
  }
  // The leftovers stay allocated through the run they were planted in, so a pointer the library
  // wrongly keeps still refers to live memory and its use can be recorded by name.
  for (BSTR text : leftoverTexts_) SysFreeString(text);
  leftoverTexts_.clear();
  for (SAFEARRAY* array : leftoverArrays_) SafeArrayDestroy(array);
  leftoverArrays_.clear();
  for (void* block : leftoverBlocks_) CoTaskMemFree(block);
  leftoverBlocks_.clear();
  // The desk goes with everything it collected while answering services, such as arrays lent by
  // reference and transform records, so pointers into those hold for one run only.
  if (desk_) {
    delete desk_;
    desk_ = nullptr;
  }
  // Lists the last run never gave back (its check failed on them).
  while (!sectionLists_.empty()) SectionListFreed(sectionLists_.back().first);
  // The mappings are bare tokens and hold no references, so dropping the list is enough.
  mappings_.clear();
  script_ = script;
  size_ = size;
  // size_ counts down as bytes are read, while begun_ keeps the starting length.
  begun_ = size;
  calls_ = 0;
  made_ = 0;
  thrown_ = 0;
  hostOutOfMemory_ = false;
  failure_.clear();
}

// The next script byte, or 0 once the script is used up. Zero is the quiet choice in the code that
// draws it: Child gives null, Pick gives the first entry, lists get no elements, so an exhausted
// script soon stops making objects. The order of these calls is the input format: an added,
// dropped or moved read shifts the meaning of every byte after it.
std::uint8_t Session::Byte() {
  if (!size_) return 0;
  --size_;
  // size_ has been lowered already, so with 3 bytes the indexes read are 2, 1 and 0.
  return script_[size_];  // from the end backwards
}

bool Session::Spend() { return ++calls_ <= kBudget; }

// One object stands for everything failed calls leave behind in a run. It is made on first need,
// and its role turns every use into a record instead of an action.
Object& Session::Leftover() {
  if (!leftover_) leftover_ = new Object(*this, nullptr, Object::Role::kLeftover);
  return *leftover_;
}

// The session keeps ownership: the caller of a failed call must not free this text, and Begin
// does. If the allocation fails the output is simply null and nothing is recorded.
BSTR Session::LeftoverText() {
  BSTR text = SysAllocString(u"left by a failed call");
  if (text) leftoverTexts_.push_back(text);
  return text;
}

// One element of type VT_I4, enough for a caller to take it for a real result. As with the texts,
// Begin destroys it.
SAFEARRAY* Session::LeftoverArray() {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
  if (array) leftoverArrays_.push_back(array);
  return array;
}

// Task memory that stays the session's until Begin. It is zeroed so that fields the caller of this
// function does not set read as null or 0 and not as stray heap contents.
void* Session::LeftoverBlock(std::size_t bytes) {
  void* block = CoTaskMemAlloc(bytes);
  if (!block) return nullptr;
  std::memset(block, 0, bytes);
  leftoverBlocks_.push_back(block);
  return block;
}

// Compares addresses with this run's leftover blocks, so that the freeing services can tell a
// planted block from one they handed out. Null is never a leftover: a free of a null pointer must
// not count as a use.
bool Session::IsLeftoverBlock(const void* p) const {
  return p && std::find(leftoverBlocks_.begin(), leftoverBlocks_.end(), p) != leftoverBlocks_.end();
}

// The object in whose name the services answer. It supplies the same output code as a host object,
// while its separate role keeps it out of the count of host objects.
Object& Session::Desk() {
  if (!desk_) desk_ = new Object(*this, nullptr, Object::Role::kDesk);
  return *desk_;
}

// Enters a list in the ledger together with the length it was made with. The session owns the
// records until SectionListFreed finds them by address.
void Session::SectionListMade(SectionRecord* records, LONG count) { sectionLists_.emplace_back(records, count); }

// Takes back a list: it releases the objects in it, frees the records and drops the ledger entry.
// False means the address is not in the ledger, whether it was never handed out or was returned
// before, and then nothing is touched.
bool Session::SectionListFreed(SectionRecord* records) {
  const auto found = std::find_if(sectionLists_.begin(), sectionLists_.end(),
                                  [&](const auto& list) { return list.first == records; });
  if (found == sectionLists_.end()) return false;
  // The length comes from the ledger, not from the caller, so a wrong count on the caller's side
  // cannot leave objects unreleased or read past the records.
  for (LONG i = 0; i < found->second; ++i)
    if (records[i].object) records[i].object->Release();
  // Matches the new[] in WriteOutputs; the records are not task memory, unlike the block a failed
  // call leaves.
  delete[] records;
  sectionLists_.erase(found);
  return true;
}

// A mapping is only an address to be handed back later. A separate one-byte allocation makes it
// unique among the live ones, and it stays where it is when the vector holding the owners grows.
void* Session::MappingMade() {
  mappings_.push_back(std::make_unique<char>());
  return mappings_.back().get();
}

// Ends a mapping's life by address; a second free of the same one no longer finds it and gets
// false.
bool Session::MappingFreed(void* mapping) {
  const auto found = std::find_if(mappings_.begin(), mappings_.end(),
                                  [&](const std::unique_ptr<char>& m) { return m.get() == mapping; });
  if (found == mappings_.end()) return false;
  mappings_.erase(found);
  return true;
}

// ---------------------------------------------------------------- Object
Object::Object(Session& session, const IID* faceIID, Role role)
    : session_(session), role_(role), faceIID_(faceIID), facePicked_(faceIID != nullptr || role == Role::kLeftover) {
  // Only host objects report their birth here and their death in the destructor. The leftover and
  // the desk live on until the next Begin and would otherwise look like objects the library failed
  // to release.
  if (role_ == Role::kHost) session_.Born();
  if (session_.Tracing())
    std::fprintf(stderr, "  host %p made%s\n", static_cast<void*>(this),
                 role_ == Role::kLeftover ? " (leftover)" : role_ == Role::kDesk ? " (services)" : "");
}

// Order matters: the face goes first, because it may still call into this object and its facets
// while it is torn down. Arrays and lent references follow once nothing can ask for them.
Object::~Object() {
  // The face may give back references to the outer object while it goes;
  // the count was set to one for that and must come back to it.
  face_.Reset();
  // Release set the count to 1 before deleting, so balanced calls from the face bring it back to
  // exactly 1. Any other value means the face kept or returned a reference that was not its own.
  if (refs_ != 1) session_.Fail("the face of a host object gave back references it did not take");
  facets_.clear();
  for (SAFEARRAY* held : held_) SafeArrayDestroy(held);
  // Gives back the references WriteOutputs kept for pointers it lent out. This may destroy those
  // objects in turn, so a lent pointer is valid only as long as the object that lent it.
  for (IUnknown* lent : lent_) lent->Release();
  if (role_ == Role::kHost) session_.Died();
  if (session_.Tracing()) std::fprintf(stderr, "  host %p gone\n", static_cast<void*>(this));
}

// Reports to the session, which keeps the finding, and prints the use when tracing, with the name
// the caller passes.
void Object::Used(const char* what) {
  session_.LeftoverUsed(what);
  if (session_.Tracing()) std::fprintf(stderr, "  leftover %p used: %s\n", static_cast<void*>(this), what);
}

// Gives the leftover's pointer for an IID, to be written into an output of a failed call. No
// reference is added, since the receiver must not release it. Facets come first, then one shared
// IDispatch stands in for all the served interfaces; an IID that fits neither gives null, and the
// output then holds nothing to misuse.
void* Object::LeftoverAs(const IID& iid) {
  if (IsEqualIID(iid, IID_IUnknown)) return static_cast<IUnknown*>(this);
  for (const FacetEntry& entry : Facets())
    if (IsEqualIID(iid, *entry.iid)) return FacetOf(entry.make);
  const std::vector<IID>& served = session_.Served();
  const bool dispatch = IsEqualIID(iid, IID_IDispatch) ||
                        std::any_of(served.begin(), served.end(), [&](const IID& s) { return IsEqualIID(s, iid); });
  return dispatch ? FacetOf(&MakeLeftoverDispatch) : nullptr;
}

// Facets and an aggregated face share this one count. The leftover answers 1 without counting, so
// a stray reference is recorded and cannot alter its lifetime.
STDMETHODIMP_(ULONG) Object::AddRef() {
  if (role_ == Role::kLeftover) {
    Used("AddRef");
    return 1;
  }
  return static_cast<ULONG>(++refs_);
}

// Drops a reference and deletes the object with the last one. On the leftover it is only recorded,
// and on a count already at zero it is a finding and nothing is lowered.
STDMETHODIMP_(ULONG) Object::Release() {
  if (role_ == Role::kLeftover) {
    Used("Release");
    return 1;
  }
  if (refs_ <= 0) {
    session_.Fail("a host object was released more often than it was referenced");
    return 0;
  }
  const LONG n = --refs_;
  if (n == 0) {
    // A balanced pair of calls from the face now runs 1, 2, 1 and never touches zero. Starting
    // from 0 it would run 0, 1, 0 and delete the object a second time from inside its own
    // destructor.
    refs_ = 1;  // steady while the face goes
    delete this;
  }
  // Uses the local copy, because the object and its refs_ may be gone by now.
  return static_cast<ULONG>(n);
}

// Returns this object's facet for a maker, building it on the first request. The same maker always
// yields the same pointer, even after more facets are added, since each lives in its own
// allocation. No reference is added: a caller that hands the pointer out must count it or pass on
// one it already owns.
void* Object::FacetOf(FacetMaker make) {
  for (auto& [maker, facet] : facets_)
    if (maker == make) return facet->FacetInterface();
  facets_.emplace_back(make, std::unique_ptr<FacetBase>(make(*this)));
  return facets_.back().second->FacetInterface();
}

// Answers in a fixed order: the identity, then the facets of the table, then the served interfaces
// through an aggregated face made on demand. The output is cleared first, so every refusal leaves
// null behind.
STDMETHODIMP Object::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (role_ == Role::kLeftover) {
    Used("QueryInterface");
    return E_NOINTERFACE;
  }
  // IUnknown always gives the same pointer, as COM requires for comparing identities, and no
  // script byte is spent on it, so the identity cannot be refused.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_AnyHostObject)) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  // The host's weld hole collection answers the extruded cutout collection's
  // identifier with its own create call (the hole's parameter order).
  const bool holeCreate = faceIID_ && IsEqualIID(*faceIID_, DIID_WeldHoleFeatures) &&
                          IsEqualIID(riid, IID_IWeldExtrudedCutoutFeaturesInternal);
  // One byte decides about a matching facet: a remainder of 15 by 16 refuses it and 14 reports
  // success with a null pointer, so 0x2E gives S_OK and nothing, while 0x20 hands out the facet.
  // An empty script counts as 0 and offers it.
  for (const FacetEntry& entry : Facets()) {
    if (!IsEqualIID(riid, *entry.iid)) continue;
    // Now and then the host does not offer the interface, or says it does
    // without handing one out.
    const std::uint8_t b = session_.Exhausted() ? 0 : session_.Byte();
    if (b % 16 == 15) return E_NOINTERFACE;
    // The output is still null from the top of the method: the caller has to test the pointer and
    // not only the result.
    if (b % 16 == 14) return S_OK;
    *ppv = FacetOf(holeCreate ? &MakeFacet<IWeldHoleCreateInternal> : entry.make);
    // The facet shares this object's count, so the caller's reference is added here.
    AddRef();
    return S_OK;
  }
  const std::vector<IID>& served = session_.Served();
  const bool dispatch = IsEqualIID(riid, IID_IDispatch);
  // An interface neither in the table nor in the served list is refused without reading a script
  // byte.
  const auto asked = std::find_if(served.begin(), served.end(), [&](const IID& iid) { return IsEqualIID(iid, riid); });
  if (!dispatch && asked == served.end()) return E_NOINTERFACE;
  if (!face_) {
    // The face is chosen once and for good. A request for a served interface makes that interface
    // the face; a request for IDispatch lets the script choose, so with three served entries byte
    // 10 takes entry 1 (10 % 3). If the choice falls on none, as for byte 7, later requests for
    // served interfaces are refused as well.
    if (!facePicked_) {
      facePicked_ = true;
      if (!dispatch) {
        faceIID_ = &*asked;
      } else if (!served.empty()) {
        const std::uint8_t b = session_.Byte();
        faceIID_ = b % 8 == 7 ? nullptr : &served[b % served.size()];
      }
    }
    if (!faceIID_ || !session_.Factory()) return E_NOINTERFACE;
    // This object is passed as the outer one, so the face's interfaces delegate identity and
    // counting to it, and face_ holds the inner object. After a failure the chosen IID stays, and
    // the next request tries the same face again.
    const HRESULT hr = session_.Factory()->CreateAggregatedObject(this, faceIID_, face_.put());
    if (FAILED(hr)) return hr;
    if (!face_) return E_NOINTERFACE;
  }
  // The face decides whether it has the interface asked for. Under COM aggregation the reference
  // it adds lands on the outer object, so nothing is counted here.
  return face_->QueryInterface(riid, ppv);
}

// Makes a new host object for an output, or null: at the object limit without reading a byte,
// otherwise for one byte in four. The caller receives the object's first reference and has to hand
// it on or release it.
Object* Object::Child() {
  if (session_.Made() >= Session::kMaxObjects) return nullptr;
  if (session_.Byte() % 4 == 0) return nullptr;
  return new Object(session_, nullptr);
}

// Any call of a reserved slot is a finding, whatever the script says, because the library must not
// call it. It reads no byte, so the answers that follow are not shifted.
HRESULT Object::Reserved(const char* itf, int slot) {
  if (role_ == Role::kLeftover) Used(itf);
  session_.Fail(std::string("reserved slot ") + std::to_string(slot) + " of " + itf + " called");
  return E_NOTIMPL;
}

LONG Object::Number() { return Count(); }

// A LONG a caller may use as a size. Of the table only INT_MAX and 0x10000000 reach kHugeCount;
// the session is told, since an out-of-memory result is then to be expected. Negative values do
// not count as huge.
LONG Object::Count() {
  const LONG n = Pick(kLongs, session_.Byte());
  if (n >= kHugeCount) session_.GaveHugeCount();
  return n;
}

// The slots whose object output is the host's own pointer, not counted: the
// caller neither holds nor releases it (the document's automation-object
// map's host object behind an automation object).
bool Object::LendsObjects(const char* itf, int slot) {
  // Matches by slot number and interface name together, as slot 23 exists in other interfaces too.
  return slot == 23 && std::strcmp(itf, "IAutomationObjectMap") == 0;
}

// Where every facet method ends up. The first byte gives the verdict and WriteOutputs or
// LeaveBehind reads or plants the rest. Once the budget or the script is used up it returns E_FAIL
// and leaves the outputs alone. On the leftover the call is recorded and fails before either is
// touched.
HRESULT Object::Answer(const char* itf, int slot, const char* member, std::initializer_list<Arg> args) {
  if (role_ == Role::kLeftover) {
    Used((std::string(itf) + "::" + member).c_str());
    return E_FAIL;
  }
  HRESULT hr = E_FAIL;
  std::size_t from = 0;  // the answer's byte, from the end of the input
  if (session_.Spend() && !session_.Exhausted()) {
    session_.NoteAnswer(this, itf, slot);
    // Taken before the byte is read, so that the trace names the position of the verdict itself.
    from = session_.NextFromEnd();
    const std::uint8_t b = session_.Byte();
    if (b == kThrowBadAlloc || b == kThrowOther) {
      if (session_.Tracing())
        std::fprintf(stderr, "  host %p %s slot %d %s: throws\n", static_cast<void*>(this), itf, slot, member);
      // The session learns of the exception before it is thrown, because nothing after the throw
      // runs in this method.
      session_.Threw(b == kThrowBadAlloc);
      if (b == kThrowBadAlloc) throw std::bad_alloc();
      // An int, not derived from std::exception, so a handler for std::exception alone does not
      // catch it.
      throw 7;
    }
    hr = Verdict(b);
    // S_FALSE is a success code, so its outputs are written like those of S_OK.
    if (SUCCEEDED(hr)) {
      // Set only around WriteOutputs, which reads it to decide whether an object output passes its
      // reference to the caller or keeps it in lent_.
      lending_ = LendsObjects(itf, slot);
      WriteOutputs(member, args);
      lending_ = false;
    } else if (LeavesBehind(b)) {
      LeaveBehind(member, args);  // what the caller must neither use nor release
    }  // else the outputs stay as they were
  }
  if (session_.Tracing())
    std::fprintf(stderr, "  host %p %s slot %d %s: 0x%08X%s\n", static_cast<void*>(this), itf, slot, member,
                 static_cast<unsigned>(hr), FromEnd(from).c_str());
  return hr;
}

// As Answer, but it never throws (the services, at the end of this file).
Object::Served Object::Serve(const char* module, int number, const char* name, std::initializer_list<Arg> args,
                             bool standInOnSuccess, HRESULT* hr) {
  Served served = Served::kUnscripted;
  std::size_t from = 0;
  if (session_.Spend() && !session_.Exhausted()) {
    session_.NoteAnswer(this, module, number, name);
    from = session_.NextFromEnd();
    const std::uint8_t b = session_.Byte();
    *hr = Verdict(b);
    served = SUCCEEDED(*hr) && standInOnSuccess ? Served::kSucceeded : Served::kAnswered;
    if (FAILED(*hr) && LeavesBehind(b)) {
      LeaveBehind(name, args);
    } else if (SUCCEEDED(*hr) && !standInOnSuccess) {
      // lending_ is not set on this path, so objects from services always carry a reference of
      // their own for the caller.
      WriteOutputs(name, args);
    }
  }
  if (session_.Tracing()) {
    if (served == Served::kAnswered)
      std::fprintf(stderr, "  service %s %d %s: 0x%08X%s\n", module, number, name, static_cast<unsigned>(*hr),
                   FromEnd(from).c_str());
    else
      std::fprintf(stderr, "  service %s %d %s: %s%s\n", module, number, name,
                   served == Served::kSucceeded ? "succeeds, the stand-in answers" : "the stand-in answers",
                   FromEnd(from).c_str());
  }
  return served;
}

// Builds an array from one shape byte and then one or more bytes for each element it fills. Byte
// 23 gives 23 % 5 = 3 elements, and 23 / 5 = 4 picks the lower bound -1, so the indexes run from
// -1 to 1. The caller owns the array. Null means it could not be created.
SAFEARRAY* Object::Array(VARTYPE element) {
  const std::uint8_t shape = session_.Byte();
  const ULONG n = shape % 5;
  static constexpr LONG kLowerBounds[] = {0, 1, 0, 1, -1, 5};
  const LONG lower = kLowerBounds[(shape / 5) % std::size(kLowerBounds)];
  SAFEARRAY* array = nullptr;
  if (shape >= 0xF0) {  // two dimensions
    // The first dimension has two entries and the second n, so 0xF3 (243, with 243 % 5 = 3) makes
    // 2 by 3 and the element count below is doubled to 6. A reader that assumes one dimension
    // meets six elements where it expects two.
    SAFEARRAYBOUND bounds[2] = {{2, lower}, {n, 0}};
    array = SafeArrayCreate(element, 2, bounds);
  } else {
    array = SafeArrayCreateVector(element, lower, n);
  }
  if (!array) return nullptr;
  LONG count = static_cast<LONG>(n);
  if (shape >= 0xF0) count *= 2;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return array;
  for (LONG i = 0; i < count; ++i) {
    switch (element) {
      // The array takes over the child's first reference and releases it when it is destroyed.
      // Null elements occur too.
      case VT_UNKNOWN: static_cast<IUnknown**>(data)[i] = Child(); break;
      case VT_DISPATCH:
        if (Object* child = Child()) {
          // The request may be refused, and then the element stays null. The release drops the
          // reference the child was born with: after a refusal that ends the child, otherwise the
          // array's own reference remains.
          child->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&static_cast<IDispatch**>(data)[i]));
          child->Release();
        }
        break;
      // Each VARIANT says VT_UNKNOWN even when its pointer is null, so readers must check both.
      case VT_VARIANT: {
        VARIANT& v = static_cast<VARIANT*>(data)[i];
        v.vt = VT_UNKNOWN;
        v.punkVal = Child();
        break;
      }
      case VT_I4: static_cast<LONG*>(data)[i] = Pick(kLongs, session_.Byte()); break;
      case VT_BSTR: {
        const Text& t = Pick(kTexts, session_.Byte());
        static_cast<BSTR*>(data)[i] = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
        break;
      }
      // Other element types keep the zeros the array was created with, so a caller asking for one
      // of them still gets a valid array.
      default: break;
    }
  }
  // Undoes the lock taken for the data pointer; SafeArrayDestroy refuses an array that is still
  // locked.
  SafeArrayUnaccessData(array);
  return array;
}

// Writes a VARIANT of a scripted type. With inPlace set, a byte from 0xC0 up first tries to write
// through a reference the caller passed; otherwise, or for an unsupported reference, the VARIANT
// itself is replaced. The same byte picks the type: 196 % 11 = 9 gives VT_R8.
void Object::Variant(VARIANT* v, bool inPlace) {
  static constexpr VARTYPE kElements[] = {VT_UNKNOWN, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT, VT_I4, VT_BSTR};
  const std::uint8_t b = session_.Byte();
  if (inPlace && b >= 0xC0 && (v->vt & VT_BYREF) && v->byref && ThroughReference(v)) return;
  // The previous contents are overwritten and not released, because an [out] VARIANT may arrive
  // uninitialised.
  std::memset(v, 0, sizeof *v);
  switch (b % 11) {
    case 0: v->vt = VT_EMPTY; break;
    case 1:
      v->vt = VT_UNKNOWN;
      v->punkVal = Child();
      break;
    case 2: v->vt = VT_UNKNOWN; break;
    case 3:
      v->vt = VT_ARRAY | VT_UNKNOWN;
      v->parray = Array(VT_UNKNOWN);
      break;
    case 4: {  // by reference: the array stays the host's
      // The caller gets the address of the element in held_, so that address must hold while held_
      // grows. The array is destroyed with this object, and clearing a by-reference VARIANT does
      // not free it.
      held_.push_back(Array(VT_UNKNOWN));
      v->vt = VT_BYREF | VT_ARRAY | VT_UNKNOWN;
      v->pparray = &held_.back();
      break;
    }
    case 5:
      v->vt = VT_I4;
      v->lVal = Pick(kLongs, session_.Byte());
      break;
    case 6: {
      // The array's own type and the VARIANT's tag must agree, hence one choice for both.
      // VT_UNKNOWN is listed twice and so comes up in two of six cases.
      const VARTYPE element = Pick(kElements, session_.Byte());
      v->vt = VT_ARRAY | element;
      v->parray = Array(element);
      break;
    }
    case 7:
      v->vt = VT_DISPATCH;
      if (Object* child = Child()) {
        // After a refused request the type stays VT_DISPATCH with a null pointer, the memset
        // having cleared it.
        child->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&v->pdispVal));
        child->Release();
      }
      break;
    case 8: {
      const Text& t = Pick(kTexts, session_.Byte());
      v->vt = VT_BSTR;
      v->bstrVal = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
      break;
    }
    case 9:
      v->vt = VT_R8;
      v->dblVal = Pick(kDoubles, session_.Byte());
      break;
    // Remainder 10 ends here, so VT_NULL is as likely as the other types and distinct from
    // VT_EMPTY in case 0.
    default: v->vt = VT_NULL; break;
  }
}

// Replaces the value a by-reference VARIANT points at and leaves the VARIANT alone. Since the
// target belongs to the caller and holds a live value, arrays, texts and objects are freed before
// they are replaced. False means the type is not handled and nothing was written; Variant then
// overwrites the VARIANT itself.
bool Object::ThroughReference(VARIANT* v) {
  const auto vt = static_cast<VARTYPE>(v->vt & ~VT_BYREF);
  if (vt & VT_ARRAY) {
    const auto element = static_cast<VARTYPE>(vt & VT_TYPEMASK);
    // The new array has the element type the reference promises, so the caller's type tag stays
    // true. The caller owns it as it owned the old one.
    SafeArrayDestroy(*v->pparray);
    *v->pparray = Array(element);
    return true;
  }
  switch (vt) {
    case VT_I1:
    case VT_UI1: *v->pbVal = Pick(kBytes, session_.Byte()); return true;
    case VT_I2:
    case VT_UI2:
    // Types of equal width share a case. For VT_BOOL this can store values such as 1 or 2 that are
    // neither VARIANT_TRUE nor VARIANT_FALSE.
    case VT_BOOL: *v->piVal = Pick(kShorts, session_.Byte()); return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: *v->plVal = Pick(kLongs, session_.Byte()); return true;
    case VT_R4: *v->pfltVal = static_cast<float>(Pick(kDoubles, session_.Byte())); return true;
    case VT_R8:
    case VT_DATE: *v->pdblVal = Pick(kDoubles, session_.Byte()); return true;
    case VT_I8:
    case VT_UI8:
    // A 32-bit pick is widened with its sign into the 64-bit target, so -1 fills all eight bytes
    // with 0xFF.
    case VT_CY: *v->pllVal = Pick(kLongs, session_.Byte()); return true;
    case VT_DECIMAL:
      // The scale and sign bytes and the high part are zero, so the value is a non-negative
      // integer: a pick of -1 becomes 18446744073709551615.
      std::memset(v->pdecVal, 0, sizeof *v->pdecVal);
      v->pdecVal->Lo64 = static_cast<ULONGLONG>(Pick(kLongs, session_.Byte()));
      return true;
    case VT_BSTR: {
      SysFreeString(*v->pbstrVal);
      const Text& t = Pick(kTexts, session_.Byte());
      *v->pbstrVal = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
      return true;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      // The slot is emptied before the old object is released, so code that runs during the
      // release does not find a pointer that is about to die.
      IUnknown* old = *v->ppunkVal;
      *v->ppunkVal = nullptr;
      if (old) old->Release();
      if (Object* child = Child()) {
        if (vt == VT_UNKNOWN) {
          *v->ppunkVal = child;
        } else {
          child->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(v->ppdispVal));
          child->Release();
        }
      }
      return true;
    }
    case VT_VARIANT:
      // The inner VARIANT holds a live value and Variant only zeroes what it is given, so it is
      // cleared here first.
      VariantClear(v->pvarVal);
      Variant(v->pvarVal);
      return true;
    default: return false;
  }
}

// Which of a call's arguments the host fills, asked of each argument in
// order: the [out] ones, and pointers without [out] in getters and in the two
// members that name a list of theirs as the one to fill. It also keeps the
// last IID passed, the interface an untyped object output is asked as.
namespace {
class FilledArguments {
 public:
  // The test on the name is for a prefix: rfind from position 0 can only match at the start.
  explicit FilledArguments(const char* member) : name_(member), getter_(name_.rfind("Get", 0) == 0) {}
  // Has to be asked once for each argument and in order, because it also tracks the last IID and
  // counts the lists. A null pointer is never filled; it stands for an output the caller did not
  // want.
  bool Filled(const Arg& a) {
    if (a.kind == Kind::kIid) lastIid_ = static_cast<const IID*>(a.at);
    if (!a.at || a.kind == Kind::kIid) return false;
    if (!a.unmarked) return true;
    if (a.kind == Kind::kObjectList || a.kind == Kind::kPointerList) ++lists_;
    // An unmarked pointer is filled in getters, in TearOff, and as the second list of
    // ConvertToCurves. Elsewhere it is taken for an input and left alone.
    return getter_ || (name_ == "ConvertToCurves" && lists_ == 2) || name_ == "TearOff";
  }
  const IID* LastIid() const { return lastIid_; }

 private:
  // Declared before getter_, which is initialised from it; members are initialised in order of
  // declaration.
  const std::string name_;
  const bool getter_;
  int lists_ = 0;
  const IID* lastIid_ = nullptr;
};
}  // namespace

// Fills the outputs of a successful call in argument order, reading bytes for each. An argument
// that depends on another relies on that order: an IID before its untyped object, and a count
// before the array it sizes. Objects reach the caller with one reference each, unless the slot is
// lending.
void Object::WriteOutputs(const char* member, std::initializer_list<Arg> args) {
  // Eight entries, half of them VT_UNKNOWN, so arrays of objects are the usual case.
  static constexpr VARTYPE kArrayElements[] = {VT_UNKNOWN, VT_UNKNOWN, VT_UNKNOWN, VT_UNKNOWN,
                                               VT_DISPATCH, VT_VARIANT, VT_I4,      VT_BSTR};
  FilledArguments filled(member);
  LONG* count = nullptr;  // the count output before an array of objects
  LONG capacity = -1;     // what it said on the way in (an in/out count)
  for (const Arg& a : args) {
    if (!filled.Filled(a)) continue;
    switch (a.kind) {
      case Kind::kIgnored:
      case Kind::kIid: break;
      case Kind::kObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        if (Object* child = Child()) {
          // The child was born with one reference and the request adds another on success;
          // releasing the first leaves the caller with exactly one. If the request is refused the
          // child dies here and the output is null.
          child->QueryInterface(*a.iid, out);
          // A slot that hands out the host's own pointer keeps the reference
          // itself: the caller gets none, and releasing it is a finding.
          if (lending_ && *out) lent_.push_back(static_cast<IUnknown*>(*out));
          child->Release();
        }
        break;
      }
      case Kind::kFacetObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        // FacetOf adds no reference, so the one the child was born with passes to the caller.
        if (Object* child = Child()) *out = child->FacetOf(a.make);  // the child's one reference
        break;
      }
      case Kind::kVoidObject: {
        void** out = static_cast<void**>(a.at);
        *out = nullptr;
        // Without an IID there is no type to ask for, so the output stays null.
        if (!filled.LastIid()) break;
        if (Object* child = Child()) {
          child->QueryInterface(*filled.LastIid(), out);
          child->Release();
        }
        break;
      }
      case Kind::kObjectArray: {
        IUnknown** out = static_cast<IUnknown**>(a.at);
        // A negative capacity means the count was a pure output or absent, so nothing says how
        // large the caller's array is and one element is all that may be written.
        if (!count || capacity < 0) {  // no count beside it: one object
          *out = Child();
          break;
        }
        // As many as it says it filled, never more than the caller's array holds.
        const LONG filled = std::min(*count, capacity);
        for (LONG i = 0; i < filled; ++i) out[i] = Child();
        break;
      }
      case Kind::kObjectAlloc: {
        IUnknown*** out = static_cast<IUnknown***>(a.at);
        *out = nullptr;
        LONG n = count ? *count : 0;
        // An answered count above 8 is lowered in the caller's variable too, so that it matches
        // the array: 100 becomes 8, and the caller frees and releases exactly what was made. A
        // count of zero or less leaves the array null.
        if (n > 8) *count = n = 8;
        if (n <= 0) break;
        auto** made = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * static_cast<std::size_t>(n)));
        if (!made) {
          *count = 0;
          break;
        }
        // The caller owns both the task-memory block and a reference for each non-null element.
        for (LONG i = 0; i < n; ++i) made[i] = Child();
        *out = made;
        break;
      }
      case Kind::kSectionRecords: {
        // As many as the count beside it says (without one, at least one: the
        // caller reads the first), never more than eight.
        auto** out = static_cast<SectionRecord**>(a.at);
        *out = nullptr;
        // Without a count there are 1 to 3 records. With one, the number already written by the
        // count argument is used, so that argument has to come first in the list.
        LONG n = count ? *count : 1 + session_.Byte() % 3;
        if (count && n > 8) *count = n = 8;
        if (n <= 0) break;
        // The parentheses zero the records. A failed allocation must not throw here, so it becomes
        // a null list with a count of 0.
        auto* records = new (std::nothrow) SectionRecord[static_cast<std::size_t>(n)]();
        if (!records) {
          if (count) *count = 0;
          break;
        }
        for (LONG i = 0; i < n; ++i) {
          records[i].object = Child();
          records[i].iid = IID_IUnknown;
          records[i].flags = Pick(kULongs, session_.Byte());
        }
        // Entered in the ledger before the caller sees the list, so that service 12097 can
        // recognise it and take it back.
        session_.SectionListMade(records, n);
        *out = records;
        break;
      }
      // Null comes for one byte in four, so even after success the caller has to cope without a
      // mapping.
      case Kind::kMapping:
        *static_cast<void**>(a.at) = session_.Byte() % 4 == 0 ? nullptr : session_.MappingMade();
        break;
      case Kind::kTaskText: {
        const Text& t = Pick(kTexts, session_.Byte());
        OLECHAR* text = nullptr;
        if (t.text) {
          // Room for one unit more than the length, since task texts end with a terminator.
          // Embedded NULs are copied too, so a caller that looks for the end sees a shorter text
          // than the host wrote.
          text = static_cast<OLECHAR*>(CoTaskMemAlloc(sizeof(OLECHAR) * (t.length + 1)));
          if (text) {
            std::memcpy(text, t.text, sizeof(OLECHAR) * t.length);
            text[t.length] = 0;
          }
        }
        *static_cast<OLECHAR**>(a.at) = text;
        break;
      }
      case Kind::kUnpacked: break;  // the stand-in unpacks
      case Kind::kLong: {
        LONG* p = static_cast<LONG*>(a.at);
        // What the caller put in is read before it is overwritten: for an in/out count that is the
        // room in the array that follows. A pure output is not read, as it may be uninitialised,
        // and -1 marks that.
        capacity = a.inout ? *p : -1;
        *p = Count();
        count = p;
        break;
      }
      case Kind::kULong: {
        const ULONG n = Pick(kULongs, session_.Byte());
        if (n >= kHugeCount) session_.GaveHugeCount();
        *static_cast<ULONG*>(a.at) = n;
        break;
      }
      case Kind::kLongPtr: *static_cast<LONG_PTR*>(a.at) = Pick(kLongPtrs, session_.Byte()); break;
      case Kind::kShort: *static_cast<SHORT*>(a.at) = Pick(kShorts, session_.Byte()); break;
      case Kind::kByte: *static_cast<BYTE*>(a.at) = Pick(kBytes, session_.Byte()); break;
      case Kind::kDouble: *static_cast<double*>(a.at) = Pick(kDoubles, session_.Byte()); break;
      case Kind::kBstr: {
        const Text& t = Pick(kTexts, session_.Byte());
        *static_cast<BSTR*>(a.at) = t.text ? SysAllocStringLen(t.text, t.length) : nullptr;
        break;
      }
      // Only a pointer without an [out] mark can be written through a reference, since an [out]
      // VARIANT has no meaningful contents to look at.
      case Kind::kVariant: Variant(static_cast<VARIANT*>(a.at), a.unmarked); break;
      case Kind::kSafeArray: {
        // One byte answers two questions: 17 % 9 = 8 gives a null array, while 14 passes and 14 %
        // 8 = 6 asks for elements of VT_I4.
        const std::uint8_t b = session_.Byte();
        *static_cast<SAFEARRAY**>(a.at) = b % 9 == 8 ? nullptr : Array(kArrayElements[b % std::size(kArrayElements)]);
        break;
      }
      case Kind::kCharBuffer: {  // the caller's 136 bytes
        char* out = static_cast<char*>(a.at);
        const std::uint8_t b = session_.Byte();
        // The longest text that fits: 135 characters and the terminator fill the buffer to its
        // last byte.
        if (b % 4 == 3) {
          std::memset(out, 'x', 135);
          out[135] = '\0';
        } else {
          const char* text = Pick(kAnsiTexts, b);
          std::strcpy(out, text ? text : "");
        }
        break;
      }
      // Points at a constant text that outlives the call, so the caller may neither write to it
      // nor free it. It can be null.
      case Kind::kCharPointer: *static_cast<char**>(a.at) = const_cast<char*>(Pick(kAnsiTexts, session_.Byte())); break;
      case Kind::kText: {
        const Text& t = Pick(kTexts, session_.Byte());
        *static_cast<GUserText*>(a.at) = t.text ? GUserText(t.text, t.length) : GUserText();
        break;
      }
      default: Fill(a); break;
    }
  }
}

// Plants leftovers in the outputs of a failed call. Unlike WriteOutputs it reads no script bytes,
// so the verdict alone fixes what is left. Nothing planted belongs to the caller: objects are the
// shared leftover without a reference, and memory stays with the session until Begin.
void Object::LeaveBehind(const char* member, std::initializer_list<Arg> args) {
  // The outputs success would have written (FilledArguments); in/out
  // arguments stay as the caller gave them.
  FilledArguments filled(member);
  LONG capacity = -1;  // the in/out count before an array of objects
  Object& leftover = session_.Leftover();
  for (const Arg& a : args) {
    if (!filled.Filled(a)) continue;
    // Read before in/out arguments are skipped: the count itself is left alone, but the array
    // after it needs to know the room.
    if (a.kind == Kind::kLong) capacity = a.inout ? *static_cast<LONG*>(a.at) : -1;
    if (a.inout) continue;
    switch (a.kind) {
      case Kind::kObject: *static_cast<void**>(a.at) = leftover.LeftoverAs(*a.iid); break;
      case Kind::kFacetObject: *static_cast<void**>(a.at) = leftover.FacetOf(a.make); break;
      case Kind::kVoidObject:
        if (filled.LastIid()) *static_cast<void**>(a.at) = leftover.LeftoverAs(*filled.LastIid());
        break;
      case Kind::kObjectArray: {  // the room the caller gave
        IUnknown** out = static_cast<IUnknown**>(a.at);
        // Stays within the caller's room and stops at eight; without a known room only the first
        // element is written. A room of 0 writes none.
        for (LONG i = 0; i < std::min<LONG>(capacity < 0 ? 1 : capacity, 8); ++i) out[i] = &leftover;
        break;
      }
      case Kind::kObjectAlloc: {  // a task-memory array of leftovers
        // The array and its two elements are both bait: freeing the block and releasing the
        // elements are each wrong after a failure.
        auto** block = static_cast<IUnknown**>(session_.LeftoverBlock(2 * sizeof(IUnknown*)));
        if (block) block[0] = block[1] = &leftover;
        *static_cast<IUnknown***>(a.at) = block;
        break;
      }
      case Kind::kSectionRecords: {
        auto* block = static_cast<SectionRecord*>(session_.LeftoverBlock(2 * sizeof(SectionRecord)));
        for (int i = 0; block && i < 2; ++i) {
          block[i].object = &leftover;
          block[i].iid = IID_IUnknown;
        }
        *static_cast<SectionRecord**>(a.at) = block;
        break;
      }
      case Kind::kHoleDataSets:
        static_cast<HoleDataSetMap*>(a.at)->emplace(
            GUserText(u"left by a failed call"), static_cast<IHoleDataSource*>(leftover.LeftoverAs(IID_IHoleDataSource)));
        break;
      case Kind::kUnpacked: {  // the elements of the count asked for, as their type
        // Brings the requested count into 1 to 8, so a request for 20 plants 8 entries and one for
        // 0 still plants one.
        const LONG n = std::clamp<LONG>(a.count, 1, 8);
        auto** block = static_cast<void**>(session_.LeftoverBlock(sizeof(void*) * static_cast<std::size_t>(n)));
        for (LONG i = 0; block && i < n; ++i) {
          // Texts get a leftover text and other types the leftover object. For VT_R8 the pointers
          // remain null from the zeroed block.
          if (a.vt == VT_BSTR)
            block[i] = session_.LeftoverText();
          else if (a.vt != VT_R8)
            block[i] = static_cast<IUnknown*>(&leftover);
        }
        *static_cast<void***>(a.at) = block;
        break;
      }
      case Kind::kMapping: *static_cast<void**>(a.at) = session_.LeftoverBlock(1); break;
      // Two zero bytes are one terminator, so reading the text gives an empty string and not an
      // overrun.
      case Kind::kTaskText: *static_cast<OLECHAR**>(a.at) = static_cast<OLECHAR*>(session_.LeftoverBlock(2)); break;
      case Kind::kBstr: *static_cast<BSTR*>(a.at) = session_.LeftoverText(); break;
      case Kind::kSafeArray: *static_cast<SAFEARRAY**>(a.at) = session_.LeftoverArray(); break;
      case Kind::kVariant: {
        VARIANT* v = static_cast<VARIANT*>(a.at);
        std::memset(v, 0, sizeof *v);
        v->vt = VT_UNKNOWN;
        v->punkVal = &leftover;
        break;
      }
      default: break;  // numbers, records, texts the caller owns and lists: nothing that holds a reference
    }
  }
}

// Records get sound values now and then and garbage otherwise (kinds and
// flags no host defines, NaN and infinite doubles); lists get up to three
// entries. Whatever holds a reference or a buffer holds it as the host's
// contract says, for the caller to release or free.
void Object::Fill(const Arg& a) {
  // Valid kinds stand beside values such as -1 and 99 in one table, so a caller cannot count on a
  // record's kind being one it knows.
  static constexpr LONG kKinds[] = {kExtentUnset, kExtentOffsetKind, kExtentKeyPointKind, 0, -1, 99, 1, 2};
  // Each use of number and real reads one script byte, so the order of the assignments below is
  // part of the input format.
  const auto number = [&] { return Pick(kLongs, session_.Byte()); };
  const auto real = [&] { return Pick(kDoubles, session_.Byte()); };
  switch (a.kind) {
    case Kind::kExtent: {
      auto* r = static_cast<ExtentRecord*>(a.at);
      r->kind = Pick(kKinds, session_.Byte());
      r->offsetPart.offset = real();
      r->offsetPart.side = Pick(kKinds, session_.Byte());
      r->keyPointPart.flags = number();
      r->keyPointPart.firstDouble = real();
      r->keyPointPart.secondDouble = real();
      r->keyPointPart.firstLong = number();
      r->keyPointPart.secondLong = number();
      break;
    }
    case Kind::kExtentReference: {
      auto* r = static_cast<ExtentReferenceRecord*>(a.at);
      // The record carries a reference that passes to the caller, even when the kind beside it
      // makes no sense.
      r->object = Child();
      r->value = real();
      r->kind = Pick(kKinds, session_.Byte());
      break;
    }
    case Kind::kPhysical: {
      auto* r = static_cast<PhysicalPropertiesRecord*>(a.at);
      r->header0 = number();
      r->header1 = number();
      r->value8 = real();
      r->value16 = number();
      r->value20 = number();
      // Every double from the first scalar to the last vector, in layout order.
      auto* bytes = reinterpret_cast<unsigned char*>(r);
      // Walks the record in steps of one double, from scalar1 to the end of vector2. This holds
      // only while that stretch consists of doubles without gaps; a field of another type placed
      // between them would be overwritten with pieces of doubles.
      for (std::size_t at = offsetof(PhysicalPropertiesRecord, scalar1);
           at < offsetof(PhysicalPropertiesRecord, vector2) + sizeof r->vector2; at += sizeof(double)) {
        const double d = real();
        std::memcpy(bytes + at, &d, sizeof d);
      }
      r->count312 = number();
      break;
    }
    case Kind::kValueRecord: {
      auto* r = static_cast<AttributeValueRecord*>(a.at);
      static constexpr LONG kValueKinds[] = {AttributeValueRecord::kLong, AttributeValueRecord::kDouble,
                                             AttributeValueRecord::kText, 0, 3, -1};
      r->kind = Pick(kValueKinds, session_.Byte());
      const std::uint8_t b = session_.Byte();
      // A remainder of 3 by 4 fills the name completely: kNameSize - 1 letters and the terminator.
      // Other bytes pick a short text, with null turned into an empty name.
      if (b % 4 == 3) {  // the longest name the record holds
        std::memset(r->name, 'n', AttributeValueRecord::kNameSize - 1);
        r->name[AttributeValueRecord::kNameSize - 1] = '\0';
      } else {
        const char* text = Pick(kAnsiTexts, b);
        std::strcpy(r->name, text ? text : "");
      }
      // A record whose flags have the text bit holds a text (or null): that
      // is the record's contract, whatever else the flags say.
      switch ((r->kind & AttributeValueRecord::kText) ? LONG{AttributeValueRecord::kText} : r->kind) {
        case AttributeValueRecord::kLong: r->value.longValue = number(); break;
        case AttributeValueRecord::kDouble: r->value.doubleValue = real(); break;
        case AttributeValueRecord::kText: {
          const char* text = Pick(kAnsiTexts, session_.Byte());
          r->value.text = nullptr;
          if (text) {
            const std::size_t n = std::strlen(text) + 1;
            // The buffer comes from the allocator meant for record texts, because the caller frees
            // it on the matching route. If it fails, the text stays null and the record is still
            // valid.
            if (char* buffer = host::AllocateRecordText(n)) {
              std::memcpy(buffer, text, n);
              r->value.text = buffer;
            }
          }
          break;
        }
        default: r->value.raw = Pick(kLongPtrs, session_.Byte()); break;
      }
      break;
    }
    case Kind::kBalloonBlock: {
      auto* r = static_cast<BalloonAttributeBlock*>(a.at);
      for (LONG& w : r->words) w = number();
      // Random words rarely have this flag set as wanted, so a byte of its own turns it on for odd
      // values. It is only added: for even values a flag already in the number remains.
      if (session_.Byte() % 2) r->words[1] |= BalloonAttributeBlock::kTerminalFlag;
      break;
    }
    case Kind::kTransform: {
      auto** p = static_cast<TransformRecord**>(a.at);
      const std::uint8_t b = session_.Byte();
      TransformRecord* r = *p;
      // Either the caller's own record is filled in place, or the pointer is redirected to a
      // record kept in transforms_. The address given out must hold as transforms_ grows, and it
      // is valid until this object goes; the caller does not free it.
      if (b % 3 == 0 || !r) {  // the host's own record, by address
        transforms_.emplace_back();
        r = &transforms_.back();
        *p = r;
      }
      for (double& d : r->values) d = real();
      break;
    }
    case Kind::kMoniker: {
      auto* p = static_cast<PartMoniker*>(a.at);
      *p = nullptr;
      const std::uint8_t b = session_.Byte();
      // One byte in four leaves the moniker null. For others the entity is 1 to 7: byte 9 asks for
      // entity 3, since 9 % 7 is 2.
      if (b % 4 != 0) host::CreateEntityMoniker(1 + b % 7, 0, nullptr, p, 0, 1);
      break;
    }
    case Kind::kRelationships: {
      auto* list = static_cast<RelationshipList*>(a.at);
      // A byte gives 0 to 3 entries, the pattern for the lists below. When an entry cannot be
      // added the rest are given up and the list stays valid with those it has.
      for (int i = session_.Byte() % 4; i > 0; --i) {
        RelationshipRecord r{};
        r.type = Pick(kShorts, session_.Byte());
        r.state = Pick(kShorts, session_.Byte());
        r.value = real();
        r.reference.handle = Pick(kLongPtrs, session_.Byte());
        if (!list->AddTail(r)) break;
      }
      break;
    }
    case Kind::kAdjustables: {
      auto* sequence = static_cast<AdjustableEntrySequence*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        AdjustableEntry entry;
        entry.object = Child();
        const Text& t = Pick(kTexts, session_.Byte());
        if (t.text) entry.name = GUserText(t.text, t.length);
        entry.hostValue = Pick(kLongPtrs, session_.Byte());
        entry.hostWord = number();
        if (FAILED(AppendAdjustableEntry(sequence, entry))) break;
      }
      break;
    }
    case Kind::kTags: {
      auto* tags = static_cast<TAG_LIST*>(a.at);
      // The tags come from the table of LONGs, so zero, negative and repeated tags occur.
      for (int i = session_.Byte() % 4; i > 0; --i) tags->Append(static_cast<KernelTag>(number()));
      break;
    }
    case Kind::kObjectList: {
      auto* list = static_cast<JArray<IUnknown*>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        IUnknown* child = Child();
        // On success the list's entry carries the child's reference to the caller. When Add fails
        // nobody holds it, so it is released here, or the object would count as leaked by the
        // library.
        if (FAILED(list->Add(child))) {
          if (child) child->Release();
          break;
        }
      }
      break;
    }
    case Kind::kLongList: {
      auto* list = static_cast<JArray<LONG>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i)
        if (FAILED(list->Add(number()))) break;
      break;
    }
    case Kind::kInsertedList: {
      auto* list = static_cast<JArray<PatternInsertedOccurrence>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        // Braces fix the order: the object is drawn before the number, as initialisers in a braced
        // list are evaluated left to right.
        PatternInsertedOccurrence entry{Child(), real()};
        if (FAILED(list->Add(entry))) {
          if (entry.reference) entry.reference->Release();
          break;
        }
      }
      break;
    }
    case Kind::kSuppressionList: {
      auto* list = static_cast<JArray<OccurrenceSuppressionEntry>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        OccurrenceSuppressionEntry entry{};
        entry.suppressed = number();
        entry.occurrence = number();
        std::memset(entry.hostData, session_.Byte(), sizeof entry.hostData);
        if (FAILED(list->Add(entry))) break;
      }
      break;
    }
    case Kind::kFlag: *static_cast<bool*>(a.at) = session_.Byte() % 2 == 1; break;
    case Kind::kDoubles:
      for (LONG i = 0; i < a.count; ++i) static_cast<double*>(a.at)[i] = real();
      break;
    case Kind::kWideText: {  // as much as the buffer holds, ended
      // Without room for even the terminator nothing may be written.
      if (a.count <= 0) break;
      const Text& t = Pick(kTexts, session_.Byte());
      auto* out = static_cast<OLECHAR*>(a.at);
      // One unit is kept back for the terminator: with room for 5, "Feature 1" becomes "Feat". A
      // null text has length 0 and gives an empty string.
      const LONG n = std::min<LONG>(static_cast<LONG>(t.length), a.count - 1);
      for (LONG i = 0; i < n; ++i) out[i] = static_cast<OLECHAR>(t.text[i]);
      out[n] = 0;
      break;
    }
    case Kind::kEntityClass: {
      static constexpr int kClasses[] = {VX_CLASS_EDGE, VX_CLASS_FACE, VX_CLASS_BODY, VX_CLASS_PLANE, 0, -1};
      *static_cast<int*>(a.at) = Pick(kClasses, session_.Byte());
      break;
    }
    case Kind::kHoleDataSets: {
      auto* sets = static_cast<HoleDataSetMap*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        Object* child = Child();
        if (!child) continue;
        const Text& t = Pick(kTexts, session_.Byte());
        IUnknown* source = static_cast<IHoleDataSource*>(child->FacetOf(&MakeFacet<IHoleDataSource>));  // its one reference
        // Two draws can give the same name, and the map then keeps the first entry. The second
        // object was not taken over, so its one reference is dropped here.
        const bool added = sets->emplace(t.text ? GUserText(t.text, t.length) : GUserText(), source).second;
        if (!added) child->Release();
      }
      break;
    }
    case Kind::kTagLists: {
      auto* groups = static_cast<JArray<TAG_LIST*>*>(a.at);
      for (int i = session_.Byte() % 4; i > 0; --i) {
        auto* group = new (std::nothrow) TAG_LIST();
        if (!group) break;
        for (int k = session_.Byte() % 4; k > 0; --k) group->Append(static_cast<KernelTag>(number()));
        // The caller owns a group once it is in the list; one that could not be added is deleted
        // here.
        if (FAILED(groups->Add(group))) {
          delete group;
          break;
        }
      }
      break;
    }
    case Kind::kProxyList: {  // one per object asked about, in order
      auto* list = static_cast<JArray<IUnknown*>*>(a.at);
      // A null child is added as well, so that entry i always answers for object i.
      for (LONG i = 0; i < a.count; ++i) {
        IUnknown* child = Child();
        if (FAILED(list->Add(child))) {
          if (child) child->Release();
          break;
        }
      }
      break;
    }
    case Kind::kPointerList: {
      static char unread[4];  // what the host's pointers point at: the caller never reads it
      auto* list = static_cast<JPtrList*>(a.at);
      // i runs down from at most 3 to 1, so the addresses are distinct and inside the array.
      for (int i = session_.Byte() % 4; i > 0; --i)
        if (!list->AddTail(&unread[i])) break;
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- services
// The host's services answer from the script as a facet method does (a
// failure, now and then leaving behind what a failed call leaves; success with
// outputs), but never throw: a module routine reports its failures in what it
// returns. Each is decided here:
//
// - answered from the script, outputs and all: every service whose outputs
//   the universal host makes (objects, numbers, texts, records and lists it
//   fills), and those the stand-in leaves unanswered (E_NOTIMPL); 190, which
//   the stand-in leaves unanswered too, puts the long where 113 puts its
//   array on success;
// - answered from the script on failure only, by the stand-in's own behaviour
//   on success (kStandIn below): the services whose ledgers the run checks or
//   whose handles only the stand-in makes (the persist edits and the other
//   brackets it counts, the unpacked object arrays, the monikers and parameter
//   records), and the array makers (PutValuesInSafeArray: a failure leaves an
//   array the caller must not destroy) and VARIANT makers (113, the optional
//   VARIANT filler: they write into the caller's VARIANT or the one it
//   references, so a failure leaves it as it was) whose output holds the
//   caller's values;
// - the readers of objects from a client's array (GetValuesFromSafeArray's
//   IUnknown, IDispatch and VARIANT forms): the stand-in's reading on
//   success; a failure leaves the leftover in the places asked for, as a host
//   that stops part way may;
// - the stand-in's behaviour alone, never failed by the script: the plain
//   data conversions the library relies on (the SAFEARRAY readers of
//   numbers and the VARIANT conversions, documented to leave nothing on
//   failure; the occurrence keys; the math module), the services
//   that close, free or read back what another handed out (closing a bracket,
//   the open named operation, freeing an array, a moniker or a record: a host
//   that failed to take back what it gave would only break the ledgers), the
//   roadmaps, the grouping mode and the remembered-relationship flags the
//   stand-in keeps, the part-file inspection (it reads the disk), the
//   record-text allocator (the harness's), and the loader's services (a
//   module handle or an address in it is nothing the universal host can
//   make);
// - answered by the universal host's own ledgers, never failed: the frees of
//   what it hands out itself (section lists, entity mappings), where handing
//   back what a failed call left is a finding, as is freeing an unpacked
//   array a failed unpacking left or mapping with a mapping it left.
namespace {

// What answers a service when the script does not: what was installed before
// (the stand-in's own behaviour), or the service's default.
template <class Sig>
struct StandInAnswer;
// Holds the entry that was installed for a service before Install replaced it. If there was none,
// the service's default result is returned instead.
template <class R, class... A>
struct StandInAnswer<R(A...)> {
  host::OrdinalEntry entry;
  R (*fallback)();
  // The thunk is stored without its type, so the cast is right only when Sig is the signature the
  // entry was installed with. StandInOf takes it from the same Ordinal declaration, which keeps
  // them together.
  R operator()(A... args) const {
    if (!entry.thunk) return fallback();
    return reinterpret_cast<R (*)(void*, A...)>(entry.thunk)(entry.context, args...);
  }
};
// Must run before the new answer is installed. The macros call it in the lambda's capture, which
// is evaluated before SetOrdinal; called inside the lambda's body it would find the new answer
// itself and recurse without end.
template <host::Module M, int N>
StandInAnswer<typename host::Ordinal<M, N>::Signature> StandInOf() {
  return {host::OrdinalEntryOf(M, N), &host::Ordinal<M, N>::DefaultResult};
}

// Installs an answer for the rest of the process; what it holds stays
// reachable (the ordinal table is gone before the leak check at exit).
void KeepReachable(const void* p) {
  static auto* const kept = new std::vector<const void*>();
  kept->push_back(p);
}
// Looks the entry up again after the change, so the context kept is the new answer's. That answer
// holds the earlier entry in its capture, so the earlier context stays reachable through it.
template <host::Module M, int N, class F>
void Install(F&& answer) {
  host::SetOrdinal<M, N>(std::forward<F>(answer));
  KeepReachable(host::OrdinalEntryOf(M, N).context);
}

enum class On { kScript, kStandIn };  // who makes the outputs of a success

using Served = Object::Served;
// Services belong to no particular host object, so the desk answers for all of them, with the same
// verdicts and outputs as a facet method.
Served Reply(On on, host::Module module, int number, const char* name, std::initializer_list<Arg> args,
             HRESULT* hr) {
  return Session::Get().Desk().Serve(host::ModuleName(module), number, name, args, on == On::kStandIn, hr);
}
// Whether the script answered (*hr), or the stand-in answers.
bool Respond(On on, host::Module module, int number, const char* name, std::initializer_list<Arg> args,
             HRESULT* hr) {
  return Reply(on, module, number, name, args, hr) == Served::kAnswered;
}

// A number a service returns instead of an HRESULT (0 when it fails).
template <class R>
bool RespondNumber(host::Module module, int number, const char* name, R* value) {
  HRESULT hr = S_OK;
  if (!Respond(On::kScript, module, number, name, {}, &hr)) return false;
  *value = SUCCEEDED(hr) ? static_cast<R>(Session::Get().Desk().Number()) : R{};
  return true;
}

}  // namespace

// An HRESULT service: params as declared, args the names, then its outputs.
#define ZQ_ANSWER(on, module, number, name, params, args, ...)                                              \
  Install<host::Module::module, number>(                                                           \
      [standIn = StandInOf<host::Module::module, number>()] params {                                        \
        HRESULT hr = S_OK;                                                                                  \
        if (Respond(On::on, host::Module::module, number, name, {__VA_ARGS__}, &hr)) return hr;            \
        return standIn args;                                                                                \
      })
// A service that returns a number.
#define ZQ_ANSWER_NUMBER(module, number, name, params, args)                                                \
  Install<host::Module::module, number>(                                                           \
      [standIn = StandInOf<host::Module::module, number>()] params {                                        \
        decltype(standIn args) number_{};                                                                   \
        if (RespondNumber(host::Module::module, number, name, &number_)) return number_;                   \
        return standIn args;                                                                                \
      })
// A kernel routine: 0 on success, the kernel's code for an entity it does not
// know on failure.
#define ZQ_ANSWER_KERNEL(number, name, params, args, ...)                                                   \
  Install<host::Module::Kernel, number>(                                                           \
      [standIn = StandInOf<host::Module::Kernel, number>()] params {                                        \
        HRESULT hr = S_OK;                                                                                  \
        if (Respond(On::kScript, host::Module::Kernel, number, name, {__VA_ARGS__}, &hr))                   \
          return SUCCEEDED(hr) ? 0 : host::VX_ERROR_NOT_AN_ENTITY;                                          \
        return standIn args;                                                                                \
      })

void InstallServices() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  using host::Module;

  // ---- framework automation, layers, object binding, profile helpers
  ZQ_ANSWER(kScript, FrameworkAutomation, 6, "GetInternalObjectFromDispatch", (IDispatch * object, IUnknown * *out),
            (object, out), Out(out));
  ZQ_ANSWER(kScript, FrameworkAutomation, 4, "GetAttributeQuery", (IUnknown * object, IUnknown * *out), (object, out),
            Out(out));
  ZQ_ANSWER(kScript, FrameworkAutomation, 5, "GetAutomationObjectOf",
            (IUnknown * object, IUnknown * document, IUnknown * *out), (object, document, out), Out(out));
  ZQ_ANSWER(kScript, Layer, 6, "GetLayers", (IUnknown * document, IUnknown * *out), (document, out), Out(out));
  ZQ_ANSWER(kScript, ObjectBinding, 18, "BindStoredReference",
            (IUnknown * document, IUnknown * context, const StoredReference* reference, REFIID riid, void** out,
             LONG flag),
            (document, context, reference, riid, out, flag), In(riid), Out(out));
  ZQ_ANSWER(kScript, ProfileHelper, 1022, "ApplyProfileHelper", (IUnknown * helper, IUnknown * element),
            (helper, element));
  ZQ_ANSWER(kScript, ProfileHelper, 1023, "QueryProfileHelper", (IUnknown * helper, IUnknown * element, LONG * flag),
            (helper, element, flag), Out(flag));

  // ---- document engine
  ZQ_ANSWER(kScript, DocumentEngine, 442, "GetAttributeSet",
            (IUnknown * object, LPCOLESTR setName, IUnknown * *out, LONG flag), (object, setName, out, flag), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 488, "GetAttributeSets", (IUnknown * object, IDispatch * *out, LONG flag),
            (object, out, flag), Out(out));
  // The output is declared as IUnknown but holds whatever riid names, so it is passed as an
  // untyped pointer and made by asking the child for that IID.
  ZQ_ANSWER(kScript, DocumentEngine, 47, "GetApplicationObject", (REFIID riid, IUnknown * *out), (riid, out), In(riid),
            Out(reinterpret_cast<void**>(out)));
  ZQ_ANSWER(kScript, DocumentEngine, 215, "DeleteHostObject", (IUnknown * object), (object));
  ZQ_ANSWER(kScript, DocumentEngine, 216, "BeginInterfaceChange", (IUnknown * object, const IID* riid), (object, riid));
  ZQ_ANSWER(kScript, DocumentEngine, 217, "EndInterfaceChange", (), ());
  ZQ_ANSWER(kStandIn, DocumentEngine, 219, "OpenDocumentChange", (), ());
  ZQ_ANSWER_NUMBER(DocumentEngine, 319, "IsChangeSettled", (IUnknown * object), (object));
  ZQ_ANSWER(kStandIn, DocumentEngine, 236, "OpenNamedOperation",
            (IUnknown * persistManager, LPCOLESTR label, LONG flag, LONG * cookie),
            (persistManager, label, flag, cookie));
  ZQ_ANSWER(kScript, DocumentEngine, 1004, "GetPersistManagerOfObject", (IUnknown * object, IUnknown * *out),
            (object, out), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 909, "FindOwnerObject", (IUnknown * object, LONG level, REFIID riid, void** out),
            (object, level, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 1518, "GetDocumentService", (IUnknown * object, REFIID riid, void** out),
            (object, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 52, "GetDocumentFlags", (IUnknown * document, LONG * flags), (document, flags),
            Out(flags));
  ZQ_ANSWER(kScript, DocumentEngine, 139, "PrepareDocumentSave", (IUnknown * document), (document));
  ZQ_ANSWER(kScript, DocumentEngine, 153, "GetDocumentObject", (IUnknown * document, REFIID riid, IUnknown * *out),
            (document, riid, out), In(riid), Out(reinterpret_cast<void**>(out)));
  ZQ_ANSWER(kScript, DocumentEngine, 321, "CreateObjectList",
            (LONG count, LONG reserved1, LONG reserved2, REFIID riid, void** out),
            (count, reserved1, reserved2, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 626, "CreateDocumentEngineObject",
            (REFCLSID clsid, IUnknown * document, REFIID riid, void** out), (clsid, document, riid, out), In(riid),
            Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, 1514, "QueryDocumentService", (IUnknown * document, REFIID riid, void** out),
            (document, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJIsSaveAllowed, "JIsSaveAllowed", (IUnknown * document, bool* allowed),
            (document, allowed), OutFlag(allowed));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJIsSaveAsAllowed, "JIsSaveAsAllowed", (IUnknown * document, bool* allowed),
            (document, allowed), OutFlag(allowed));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJDocumentHasImmediateFamilyContainer,
            "JDocumentHasImmediateFamilyContainer", (IUnknown * document, LONG * has), (document, has), Out(has));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJGetHardwareFileProperty, "JGetHardwareFileProperty",
            (IUnknown * document, LONG * hardware, LONG reserved), (document, hardware, reserved), Out(hardware));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJSetHardwareFileProperty, "JSetHardwareFileProperty",
            (IUnknown * document, LONG hardware, LONG flag), (document, hardware, flag));
  ZQ_ANSWER(kScript, DocumentEngine, 248, "PrepareDisplayChange", (IUnknown * object), (object));
  ZQ_ANSWER_NUMBER(DocumentEngine, host::kJEnvironmentTypeIsAssembly, "JEnvironmentTypeIsAssembly", (), ());
  ZQ_ANSWER(kScript, DocumentEngine, host::kJIsFileMaterialLinked, "JIsFileMaterialLinked",
            (IUnknown * object, int* linked), (object, linked), Out(linked));
  ZQ_ANSWER(kScript, DocumentEngine, host::kJSetLinkMaterailOnFile, "JSetLinkMaterailOnFile",
            (IUnknown * object, int link), (object, link));
  ZQ_ANSWER(kScript, DocumentEngine, 2261, "OpenModelChange", (), ());
  ZQ_ANSWER(kScript, DocumentEngine, 2262, "CloseModelChange", (), ());
  ZQ_ANSWER(kScript, DocumentEngine, 2263, "CompleteModelChange", (), ());

  // ---- automation utilities: the readers of objects from the client's
  // arrays read as the stand-in does when they succeed; a failure the script
  // decides leaves the leftover in the first places asked for (up to eight),
  // which the caller must neither use nor release (nor clear, in VARIANTs)
  {
    // For VARIANTs the caller passes pointers to its own storage, so the leftover goes into what
    // they point at. In the other forms the elements themselves are the output and are
    // overwritten.
    const auto leave = [](auto* values, LONG count) {
      Object& leftover = Session::Get().Leftover();
      for (LONG i = 0; i < std::min<LONG>(count, 8); ++i) {
        using Element = std::remove_pointer_t<decltype(values)>;
        if constexpr (std::is_same_v<Element, VARIANT*>) {
          values[i]->vt = VT_UNKNOWN;
          values[i]->punkVal = &leftover;
        } else {
          values[i] = reinterpret_cast<Element>(static_cast<IUnknown*>(&leftover));
        }
      }
    };
#define ZQ_ANSWER_OBJECT_READER(key, Element)                                                                   \
  Install<Module::AutomationUtility, host::key>(                                                                \
      [standIn = StandInOf<Module::AutomationUtility, host::key>(), leave](SAFEARRAY* array, LONG count,          \
                                                                           Element* values) {                   \
        HRESULT hr = S_OK;                                                                                      \
        if (count > 0 && values &&                                                                              \
            Reply(On::kStandIn, Module::AutomationUtility, host::key, "GetValuesFromSafeArray", {}, &hr) ==      \
                Served::kAnswered) {                                                                            \
          leave(values, count);                                                                                 \
          return hr;                                                                                            \
        }                                                                                                       \
        return standIn(array, count, values);                                                                   \
      })
    ZQ_ANSWER_OBJECT_READER(kGetUnknownsFromSafeArray, IUnknown*);
    ZQ_ANSWER_OBJECT_READER(kGetDispatchesFromSafeArray, IDispatch*);
    ZQ_ANSWER_OBJECT_READER(kGetVariantsFromSafeArray, VARIANT*);
#undef ZQ_ANSWER_OBJECT_READER
  }

  // ---- automation utilities: the array makers (their output a new array,
  // or what a failed call left); the VARIANT makers fill the caller's VARIANT
  // or the one it references, so a failure leaves it as it was
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kPutLongsInSafeArray, "PutValuesInSafeArray",
            (LONG count, const LONG* values, SAFEARRAY** holder), (count, values, holder), Out(holder));
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kPutDoublesInSafeArray, "PutValuesInSafeArray",
            (LONG count, const double* values, SAFEARRAY** holder), (count, values, holder), Out(holder));
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kPutBstrsInSafeArray, "PutValuesInSafeArray",
            (LONG count, const BSTR* values, SAFEARRAY** holder), (count, values, holder), Out(holder));
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kPutUnknownsInSafeArray, "PutValuesInSafeArray",
            (LONG count, IUnknown* const* values, SAFEARRAY** holder), (count, values, holder), Out(holder));
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kPutDispatchesInSafeArray, "PutValuesInSafeArray",
            (LONG count, IDispatch* const* values, SAFEARRAY** holder), (count, values, holder), Out(holder));
  ZQ_ANSWER(kStandIn, AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant,
            "AutUtlCreateAndFillSafearrayInOptionalVariant",
            (VARIANT * variant, LONG count, const JArray<IUnknown*>* items, VARTYPE type),
            (variant, count, items, type));
  ZQ_ANSWER(kStandIn, AutomationUtility, 113, "PutDispatchArrayInVariant",
            (LONG count, IDispatch* const* objects, VARIANT* out), (count, objects, out));
  // 190 has no behaviour of the stand-in's: the long goes where 113 puts its
  // array.
  Install<Module::AutomationUtility, 190>([](LONG value, VARIANT* out) {
    // Preset because Serve does not touch it when the script is used up; the service then reports
    // E_NOTIMPL. A scripted failure replaces it.
    HRESULT hr = E_NOTIMPL;
    if (Reply(On::kStandIn, Module::AutomationUtility, 190, "PutLongInVariant", {}, &hr) != Served::kSucceeded)
      return hr;
    if (!out) return E_POINTER;
    // Follows one level of reference only: a VARIANT that refers to another VARIANT is filled at
    // its target, any other is filled itself.
    VARIANT* target = out->vt == (VT_BYREF | VT_VARIANT) ? out->pvarVal : out;
    if (!target) return E_POINTER;
    // The target may hold a live value, which is released before the type is changed.
    VariantClear(target);
    target->vt = VT_I4;
    target->lVal = value;
    return S_OK;
  });

  // ---- part modelling
  ZQ_ANSWER(kStandIn, PartModelling, 12053, "BeginPersistEdit", (IUnknown * persistManager, LONG * cookie),
            (persistManager, cookie));
  ZQ_ANSWER(kScript, PartModelling, 12077, "GetObjectContext", (IUnknown * object, IUnknown * *out, LONG flag),
            (object, out, flag), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12045, "GetParentObject", (IUnknown * object, REFIID riid, void** out),
            (object, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12024, "QueryContextInterface", (IUnknown * context, REFIID riid, void** out),
            (context, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12491, "ProcessFeaturesWithTarget",
            (LONG count, IUnknown * *features, IUnknown * target), (count, features, target));
  ZQ_ANSWER(kScript, PartModelling, 37210, "ProcessFeatureWithTarget", (IUnknown * feature, IUnknown * target),
            (feature, target));
  ZQ_ANSWER(kStandIn, PartModelling, 13009, "GetObjectsFromSafeArray",
            (LONG count, SAFEARRAY * array, VARTYPE type, void*** elements), (count, array, type, elements),
            OutUnpacked(elements, count, type));
  // Freeing what a failed unpacking left is a finding; the rest the stand-in frees.
  Install<Module::PartModelling, 13018>(
      [standIn = StandInOf<Module::PartModelling, 13018>()](VARTYPE type, LONG count, void*** elements) {
        // A planted block is recorded and left in place: Begin frees it later, so freeing it here
        // would free it twice. S_OK lets the run go on past the finding.
        if (elements && Session::Get().IsLeftoverBlock(*elements)) {
          Session::Get().LeftoverUsed("FreeObjectArray");
          return S_OK;
        }
        return standIn(type, count, elements);
      });
  ZQ_ANSWER(kScript, PartModelling, 13014, "GetObjectNameText", (IUnknown * object, GUserText * text, LONG form),
            (object, text, form), Out(text));
  ZQ_ANSWER(kScript, PartModelling, 13041, "GetObjectLabelText", (IUnknown * object, GUserText * text),
            (object, text), Out(text));
  ZQ_ANSWER(kScript, PartModelling, 13025, "SetObjectNameText", (IUnknown * object, const GUserText* text),
            (object, text));
  // The count is listed before the items, as WriteOutputs sizes the array by the count it has just
  // written.
  ZQ_ANSWER(kScript, PartModelling, 37028, "GetOccurrenceItems", (IUnknown * feature, LONG * count, IUnknown * **items),
            (feature, count, items), Out(count), Out(items));
  ZQ_ANSWER(kScript, PartModelling, 8031, "RefreshProfileDisplay",
            (IUnknown * reserved, IUnknown * placement, IUnknown * context, LONG flag),
            (reserved, placement, context, flag));
  ZQ_ANSWER(kScript, PartModelling, 8071, "UpdateProfileSet", (IUnknown * profileSet), (profileSet));
  ZQ_ANSWER(kScript, PartModelling, 12128, "GetSketchProfiles", (IUnknown * sketch, IUnknown * *out), (sketch, out),
            Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12151, "FindObjectInterface", (IUnknown * object, REFIID riid, void** out),
            (object, riid, out), In(riid), Out(out));
  ZQ_ANSWER_NUMBER(PartModelling, 12210, "IsProfileSetUpdateDeferred", (IUnknown * profileSet), (profileSet));
  ZQ_ANSWER(kScript, PartModelling, 12222, "GetProfileSetContext", (IUnknown * profileSet, IUnknown * *out),
            (profileSet, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12521, "GetProfileHelperObject", (IUnknown * profile, REFIID riid, void** out),
            (profile, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12550, "SetObjectStyle",
            (IUnknown * object, LONG_PTR reserved1, LONG_PTR reserved2, IUnknown * style, LONG flag),
            (object, reserved1, reserved2, style, flag));
  ZQ_ANSWER_NUMBER(PartModelling, 12555, "IsTransmitVersionAccepted", (LONG version), (version));
  ZQ_ANSWER_NUMBER(PartModelling, 12554, "GetTransmitVersion", (), ());
  ZQ_ANSWER(kScript, PartModelling, 37079, "WriteTransmitFile", (IUnknown * document, LONG version, const char* path),
            (document, version, path));
  ZQ_ANSWER(kScript, PartModelling, 37112, "SaveBodies",
            (IUnknown * document, LONG format, LONG count, IUnknown * *bodies, const char* fileName, LONG option),
            (document, format, count, bodies, fileName, option));
  ZQ_ANSWER(kScript, PartModelling, 37156, "SetDesignBodyVisible", (IUnknown * document, LONG visible, LONG flag),
            (document, visible, flag));
  ZQ_ANSWER(kScript, PartModelling, 37157, "GetDesignBodyVisible", (IUnknown * document, LONG * visible),
            (document, visible), Out(visible));
  ZQ_ANSWER(kScript, PartModelling, 37160, "SetShowCurvatureCombs", (IUnknown * document, LONG show), (document, show));
  ZQ_ANSWER(kScript, PartModelling, 37161, "GetShowCurvatureCombs", (IUnknown * document, LONG * show),
            (document, show), Out(show));
  ZQ_ANSWER(kScript, PartModelling, 37178, "GetAdjustableDefinition",
            (IUnknown * document, REFIID riid, void** out, LONG create), (document, riid, out, create), In(riid),
            Out(out));
  // The values whose addresses are given (a null pointer is a value the caller has).
  ZQ_ANSWER(kScript, PartModelling, 37190, "GetNewVentDefaults",
            (double* v3, double* v4, double* v5, double* v6, double* v9, double* v10, double* v11, double* v12,
             double* v18, double* v14, BYTE* f17, BYTE* f13, LONG* v15, LONG* v16, LONG reserved),
            (v3, v4, v5, v6, v9, v10, v11, v12, v18, v14, f17, f13, v15, v16, reserved), Out(v3), Out(v4), Out(v5),
            Out(v6), Out(v9), Out(v10), Out(v11), Out(v12), Out(v18), Out(v14), Out(f17), Out(f13), Out(v15),
            Out(v16));
  // The count before the records it sizes.
  ZQ_ANSWER(kScript, PartModelling, 12096, "GetFeatureSections",
            (IUnknown * feature, LONG kind, SectionRecord * *records, LONG_PTR * context, LONG * count,
             ISectionListSetter * *setter, LONG * options),
            (feature, kind, records, context, count, setter, options), Out(count), OutSections(records),
            Out(context), Out(setter), Out(options));
  Install<Module::PartModelling, 12097>([](SectionRecord** records, LONG* count) {
    if (!records) return E_POINTER;
    Session& session = Session::Get();
    // Three cases for a list: one planted by a failed call is a finding, one the ledger does not
    // know is a finding too, and a known one is freed. A null list is accepted as nothing to free.
    // After a valid free both the pointer and the count are reset, so a repeated call does no
    // harm.
    if (session.IsLeftoverBlock(*records)) {
      session.LeftoverUsed("FreeFeatureSections");
      return S_OK;
    }
    if (*records && !session.SectionListFreed(*records)) {
      session.Fail("a section list the host never handed out was given back");
      return E_INVALIDARG;
    }
    *records = nullptr;
    if (count) *count = 0;
    return S_OK;
  });
  ZQ_ANSWER(kScript, PartModelling, 12483, "RequestRecompute", (IUnknown * feature, LONG mode), (feature, mode));
  ZQ_ANSWER(kScript, PartModelling, 37099, "WriteModelBody",
            (IUnknown * model, BSTR fileName, LONG format, LONG * option, TAG_LIST * bodies),
            (model, fileName, format, option, bodies));
  ZQ_ANSWER_NUMBER(PartModelling, 12164, "GetParameterVariable", (LONG index), (index));
  ZQ_ANSWER_NUMBER(PartModelling, 15293, "GetDocumentParameterVariable", (LONG argument), (argument));
  ZQ_ANSWER(kScript, PartModelling, 12155, "GetParameterVariableObject",
            (IUnknown * document, LONG_PTR handle, IUnknown * *out), (document, handle, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12156, "GetParameterValue",
            (IUnknown * document, LONG_PTR handle, double* value, LONG flag), (document, handle, value, flag),
            Out(value));
  ZQ_ANSWER(kScript, PartModelling, 12157, "SetParameterValue",
            (IUnknown * document, LONG_PTR handle, double value, LONG flag), (document, handle, value, flag));
  ZQ_ANSWER(kScript, PartModelling, 12498, "SetObjectStyle", (IUnknown * object, IUnknown * style), (object, style));
  ZQ_ANSWER(kScript, PartModelling, 37201, "CreateReferenceFromObjects",
            (IUnknown * context, LONG count, IUnknown * *objects, IUnknown * *out), (context, count, objects, out),
            Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37202, "DeriveAxisReference", (IUnknown * reference, IUnknown * *out),
            (reference, out), Out(out));
  // The scalar is declared as void*, and the cast says that a double is to be written there.
  // Callers that want only one of the two values pass null for the other, which is skipped.
  ZQ_ANSWER(kScript, PartModelling, 37203, "GetNumberedAttribute",
            (IUnknown * object, LONG id, IUnknown * *objectValue, void* scalarValue),
            (object, id, objectValue, scalarValue), Out(objectValue), Out(static_cast<double*>(scalarValue)));
  ZQ_ANSWER(kScript, PartModelling, 37204, "SetNumberedAttribute",
            (IUnknown * object, LONG id, IUnknown * objectValue, const void* scalarValue, LONG flag),
            (object, id, objectValue, scalarValue, flag));
  ZQ_ANSWER(kScript, PartModelling, 37205, "GetPatternDefinition",
            (IUnknown * feature, LONG reserved, IUnknown * *out, LONG_PTR z1, LONG_PTR z2, LONG_PTR z3, LONG_PTR z4,
             LONG_PTR z5),
            (feature, reserved, out, z1, z2, z3, z4, z5), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37131, "GetNamedHoleDataSets", (IUnknown * reserved, HoleDataSetMap * sets),
            (reserved, sets), OutHoleDataSets(sets));
  // The host reads the list it is given and keeps none of it.
  ZQ_ANSWER(kScript, PartModelling, 37132, "SetNamedHoleDataSets", (IUnknown * reserved, HoleDataSetMap sets),
            (reserved, sets));
  ZQ_ANSWER(kScript, PartModelling, 12505, "RefreshRedefinedObject", (IUnknown * object), (object));
  ZQ_ANSWER_NUMBER(PartModelling, 12314, "TestPartingFace", (IUnknown * face, LONG reserved), (face, reserved));
  ZQ_ANSWER(kScript, PartModelling, 12198, "GetDefaultDouble", (LONG kind, double* value, LONG reserved),
            (kind, value, reserved), Out(value));
  ZQ_ANSWER(kScript, PartModelling, 12359, "GetDocumentSourceObject", (IUnknown * document, REFIID riid, void** out),
            (document, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 12495, "CreateSourceReference",
            (IUnknown * owner, IUnknown * object, REFIID riid, void** out), (owner, object, riid, out), In(riid),
            Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37173, "CreatePairSourceReference",
            (IUnknown * owner, IUnknown * first, IUnknown * second, REFIID riid, void** out),
            (owner, first, second, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37241, "GetReferenceLength",
            (IUnknown * reserved1, double* length, IUnknown* reserved2), (reserved1, length, reserved2), Out(length));
  ZQ_ANSWER(kScript, PartModelling, 37231, "ResolveWeldmentModel", (IUnknown * created, IUnknown * *out),
            (created, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37232, "GetOccurrenceManager",
            (IUnknown * owner, IWeldmentOccurrenceManager * *out), (owner, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37233, "GetModelVisible", (IUnknown * model, LONG * visible), (model, visible),
            Out(visible));
  ZQ_ANSWER(kScript, PartModelling, 37234, "SetModelVisible", (IUnknown * model, LONG visible, LONG flag),
            (model, visible, flag));
  ZQ_ANSWER(kScript, PartModelling, 37235, "GetModelText", (IUnknown * model, GUserText * text), (model, text),
            Out(text));

  // ---- attached property tables and terminals
  ZQ_ANSWER(kScript, PartModelling, 12387, "GetAttachedPropertyTables", (IUnknown * document, REFIID riid, void** out),
            (document, riid, out), In(riid), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37101, "CreateTerminal", (IUnknown * document, const char* name, IUnknown** out),
            (document, name, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37102, "DeleteTerminal", (IUnknown * table), (table));
  ZQ_ANSWER_NUMBER(PartModelling, 37103, "GetTerminalStatus", (IUnknown * table), (table));
  ZQ_ANSWER(kScript, PartModelling, 37104, "GetTerminalPlacement", (IUnknown * table, IUnknown * *edge,
            IUnknown * *balloon), (table, edge, balloon), Out(edge), Out(balloon));
  ZQ_ANSWER(kScript, PartModelling, 37105, "CountTerminalsOnEdge", (IUnknown * document, IUnknown * edge, LONG * count),
            (document, edge, count), Out(count));
  ZQ_ANSWER(kScript, PartModelling, 37106, "CreateTerminalBalloon",
            (IUnknown * table, IUnknown * edge, LONG reserved, LONG style, const GUserText* name, IUnknown** out),
            (table, edge, reserved, style, name, out), Out(out));
  ZQ_ANSWER(kScript, PartModelling, 37107, "MoveBalloon", (IUnknown * balloon, DOUBLE dx, DOUBLE dy),
            (balloon, dx, dy));
  ZQ_ANSWER(kScript, PartModelling, 37108, "AttachTerminal", (LONG count, JUnknownArray * objects, const char* name),
            (count, objects, name));
  ZQ_ANSWER_NUMBER(PartModelling, 37110, "CompareReferences", (IUnknown * first, IUnknown * second), (first, second));
  // The number of proxies follows from the objects passed in, so the two lists correspond by
  // index. A missing object list counts as 0.
  ZQ_ANSWER(kScript, PartModelling, 37111, "GetProxiesOfObjects",
            (const JUnknownArray* objects, JUnknownArray* proxies, LONG reserved1, LONG reserved2),
            (objects, proxies, reserved1, reserved2), OutProxies(proxies, objects ? objects->GetSize() : 0));

  // ---- part references
  ZQ_ANSWER(kScript, PartReference, 22, "MakeReferenceKind6", (IUnknown * entity, LONG reserved, IUnknown * *out),
            (entity, reserved, out), Out(out));
  ZQ_ANSWER(kScript, PartReference, 23, "MakeReferenceKind3", (IUnknown * entity, LONG reserved, IUnknown * *out),
            (entity, reserved, out), Out(out));
  ZQ_ANSWER(kScript, PartReference, 24, "MakeReferenceKind2", (IUnknown * entity, LONG reserved, IUnknown * *out),
            (entity, reserved, out), Out(out));
  ZQ_ANSWER(kScript, PartReference, 25, "MakeReferenceKind4", (IUnknown * entity, LONG reserved, IUnknown * *out),
            (entity, reserved, out), Out(out));
  ZQ_ANSWER(kScript, PartReference, 26, "MakeKeyPointKind32", (IUnknown * entity, IUnknown * *out), (entity, out),
            Out(out));
  ZQ_ANSWER(kScript, PartReference, 27, "MakeKeyPointKind4", (IUnknown * entity, IUnknown * *out), (entity, out),
            Out(out));
  ZQ_ANSWER(kScript, PartReference, 28, "MakeKeyPointOfKind", (IUnknown * entity, LONG kind, IUnknown * *out),
            (entity, kind, out), Out(out));
  ZQ_ANSWER(kScript, PartReference, 29, "UpdateDocumentReferences", (IUnknown * persistManager), (persistManager));
  ZQ_ANSWER(kScript, PartReference, 201, "CreateEntityMapping",
            (TAG_LIST * entities, IUnknown * sourceContext, void** mapping), (entities, sourceContext, mapping),
            OutMapping(mapping));
  // Mapping with what a failed call left is a use of it.
  Install<Module::PartReference, 202>(
      [standIn = StandInOf<Module::PartReference, 202>()](void* mapping, TAG_LIST* targetBody,
                                                          IUnknown* targetContext, TAG_LIST* result, LONG_PTR z1,
                                                          LONG_PTR z2, LONG_PTR z3, LONG_PTR z4, LONG_PTR z5,
                                                          LONG_PTR z6) {
        // Unlike the frees, this records the use and then still answers, so the run continues as
        // though the mapping were real.
        if (Session::Get().IsLeftoverBlock(mapping)) Session::Get().LeftoverUsed("MapEntities");
        HRESULT hr = S_OK;
        if (Respond(On::kScript, Module::PartReference, 202, "MapEntities", {Out(result)}, &hr)) return hr;
        return standIn(mapping, targetBody, targetContext, result, z1, z2, z3, z4, z5, z6);
      });
  Install<Module::PartReference, 203>([](void** mapping) {
    if (!mapping) return E_POINTER;
    Session& session = Session::Get();
    if (session.IsLeftoverBlock(*mapping)) {
      session.LeftoverUsed("FreeEntityMapping");
      return S_OK;
    }
    // The ledger removes a mapping when it is freed, so a second free of a saved copy of the
    // pointer ends here as unknown. The caller's own pointer is nulled after a valid free, and
    // freeing null is accepted.
    if (*mapping && !session.MappingFreed(*mapping)) {
      session.Fail("an entity mapping the host never handed out was freed");
      return E_INVALIDARG;
    }
    *mapping = nullptr;
    return S_OK;
  });
  ZQ_ANSWER(kScript, PartReference, 204, "GetReferenceBodyFlags", (IUnknown * owner, KernelTag body, LONG * flags),
            (owner, body, flags), Out(flags));

  // ---- part utilities, boundary representation
  ZQ_ANSWER(kScript, PartUtility, 1024, "GetFeatureStyleElement", (IUnknown * styleSource, IUnknown * *out),
            (styleSource, out), Out(out));
  ZQ_ANSWER_NUMBER(PartUtility, 1090, "TestDividedPartValue", (LONG_PTR value), (value));
  ZQ_ANSWER(kScript, PartUtility, 3002, "GetFeatureStatus", (IUnknown * feature, LONG * status), (feature, status),
            Out(status));
  // Non-zero when it gave the tangent.
  Install<Module::PartBrep, 36016>(
      [standIn = StandInOf<Module::PartBrep, 36016>()](KernelTag edge, IUnknown* edgeProxy, IUnknown* point,
                                                       KernelVector position, KernelVector* tangent) {
        // The result is a truth value, 1 for success, the reverse of the kernel routines, which
        // return 0. A null tangent gives a null output, which is skipped, and the call can still
        // succeed.
        HRESULT hr = S_OK;
        if (Respond(On::kScript, Module::PartBrep, 36016, "GetEdgeTangentAtPoint",
                    {OutDoubles(tangent ? tangent->coord : nullptr, 3)}, &hr))
          return SUCCEEDED(hr) ? 1 : 0;
        return standIn(edge, edgeProxy, point, position, tangent);
      });
  // The groups added on success are allocated one by one in Fill and pass to the caller.
  ZQ_ANSWER(kScript, PartBrep, 32045, "GetSurfaceGroups", (JArray<TAG_LIST*> * groups, LONG flag), (groups, flag),
            OutTagLists(groups));

  // ---- part monikers: the stand-in makes and frees the handles
  ZQ_ANSWER(kStandIn, PartMoniker, 40086, "CreateEntityMoniker",
            (KernelTag entity, KernelTag owner, IUnknown * ownerObject, PartMoniker * moniker, LONG reserved,
             LONG flag),
            (entity, owner, ownerObject, moniker, reserved, flag));
  ZQ_ANSWER(kStandIn, PartMoniker, 40070, "CreateListMoniker",
            (LONG flag, PartMoniker * moniker, LONG_PTR reserved1, LONG_PTR reserved2, PartMoniker * list),
            (flag, moniker, reserved1, reserved2, list));
  ZQ_ANSWER(kStandIn, PartMoniker, 40071, "AppendListMoniker", (LONG flag, PartMoniker * moniker, PartMoniker list),
            (flag, moniker, list));
  ZQ_ANSWER(kStandIn, PartMoniker, 40073, "CreateListMoniker2",
            (LONG flag, LONG_PTR reserved, PartMoniker * moniker, PartMoniker * list), (flag, reserved, moniker, list));
  ZQ_ANSWER(kStandIn, PartMoniker, 40074, "AppendListMoniker2",
            (LONG flag, LONG_PTR reserved, PartMoniker * moniker, PartMoniker list), (flag, reserved, moniker, list));
  ZQ_ANSWER(kStandIn, PartMoniker, 40091, "ResolveMoniker",
            (PartMoniker moniker, LONG_PTR * first, ResolvedMoniker * second), (moniker, first, second));
  ZQ_ANSWER(kStandIn, PartMoniker, 40121, "GetBodyIdentifier", (KernelTag body, LONG reserved, LONG * identifier),
            (body, reserved, identifier));
  ZQ_ANSWER(kStandIn, PartMoniker, 40272, "CreateBodyMoniker", (LONG identifier, PartMoniker * moniker),
            (identifier, moniker));
  ZQ_ANSWER(kStandIn, PartMoniker, 40166, "CreateParameterRecord",
            (PartParameters * record, LONG reserved1, LONG reserved2), (record, reserved1, reserved2));
  ZQ_ANSWER(kStandIn, PartMoniker, 40180, "AppendParameter", (PartParameters record, double value), (record, value));
  ZQ_ANSWER(kStandIn, PartMoniker, 40175, "FlattenParameterRecord",
            (PartParameters record, LONG flag, LONG * size, const void** data), (record, flag, size, data));
  ZQ_ANSWER(kStandIn, PartMoniker, 40185, "CreateFunctionMoniker",
            (const OLECHAR* function, LONG reserved, const GUID* classId, PartMoniker entity, LONG size,
             const void* data, PartMoniker* moniker),
            (function, reserved, classId, entity, size, data, moniker));

  // ---- preferences
  ZQ_ANSWER(kScript, Preferences, 1016, "ApplyPreference", (LONG reserved, LONG group, LONG item, LONG value),
            (reserved, group, item, value));
  ZQ_ANSWER(kScript, Preferences, host::kGetUndoSteps, "GetUndoSteps", (LONG * steps), (steps), Out(steps));
  ZQ_ANSWER(kScript, Preferences, host::kGetUndoProfileSteps, "GetUndoProfileSteps", (LONG * steps), (steps),
            Out(steps));
  ZQ_ANSWER(kScript, Preferences, host::kSetUndoSteps, "SetUndoSteps", (LONG steps), (steps));
  ZQ_ANSWER(kScript, Preferences, host::kSetUndoProfileSteps, "SetUndoProfileSteps", (LONG steps), (steps));
  // The size travels with the buffer so that Fill can cut the text to fit and still end it; a size
  // of zero or less writes nothing.
  ZQ_ANSWER(kScript, Preferences, host::kGetMaterialType, "GetMaterialType",
            (OLECHAR * buffer, LONG size, IUnknown * document), (buffer, size, document), OutWideText(buffer, size));
  ZQ_ANSWER(kScript, Preferences, host::kSetMaterialType, "SetMaterialType",
            (const OLECHAR* text, IUnknown* document), (text, document));
  ZQ_ANSWER(kScript, Preferences, host::kGetBendEquationProgId, "GetBendEquationProgId",
            (OLECHAR * buffer, LONG size, IUnknown * document), (buffer, size, document), OutWideText(buffer, size));
  ZQ_ANSWER(kScript, Preferences, host::kSetBendEquationProgId, "SetBendEquationProgId",
            (const OLECHAR* text, IUnknown* document), (text, document));
  ZQ_ANSWER(kScript, Preferences, host::kGetBeadMaterialName, "GetBeadMaterialName",
            (OLECHAR * buffer, LONG size, IUnknown * document), (buffer, size, document), OutWideText(buffer, size));
  ZQ_ANSWER(kScript, Preferences, host::kSetBeadMaterialName, "SetBeadMaterialName",
            (const OLECHAR* text, IUnknown* document), (text, document));
  ZQ_ANSWER(kScript, Preferences, host::kInitStorageAssociation, "InitStorageAssociation",
            (LONG type, IUnknown * object), (type, object));
  ZQ_ANSWER(kScript, Preferences, host::kGetPrefInteger, "GetPrefInteger",
            (const OLECHAR* section, const OLECHAR* key, LONG* value), (section, key, value), Out(value));
  ZQ_ANSWER(kScript, Preferences, host::kSetPrefInteger, "SetPrefInteger",
            (const OLECHAR* section, const OLECHAR* key, LONG value), (section, key, value));
  ZQ_ANSWER(kScript, Preferences, host::kGetPrefDouble, "GetPrefDouble",
            (const OLECHAR* section, const OLECHAR* key, double* value), (section, key, value), Out(value));
  ZQ_ANSWER(kScript, Preferences, host::kSetPrefDouble, "SetPrefDouble",
            (const OLECHAR* section, const OLECHAR* key, double value), (section, key, value));

  // ---- file management, style import, general utilities
  ZQ_ANSWER(kStandIn, FileManagement, host::kJFile_ProcessFileForCreate, "JFile_ProcessFileForCreate",
            (const GUserText& name, GUserText* processed), (name, processed));
  ZQ_ANSWER(kScript, FileManagement, host::kJFile_ProcessFileForSave, "JFile_ProcessFileForSave",
            (const GUserText& name, LONG reserved1, LONG reserved2), (name, reserved1, reserved2));
  ZQ_ANSWER(kScript, FileManagement, host::kJFile_ProcessFileForOpen, "JFile_ProcessFileForOpen",
            (const GUserText& name, LONG v1, GUserText* processed, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6,
             LONG v7),
            (name, v1, processed, v2, v3, v4, v5, v6, v7), Out(processed));
  ZQ_ANSWER(kScript, StyleImport, host::kJImportStyles, "JImportStyles",
            (const OLECHAR* fileName, IUnknown* styleManager, LONG flag), (fileName, styleManager, flag));
  ZQ_ANSWER(kScript, GeneralUtility, host::kJCoCreateInstance, "JCoCreateInstance",
            (REFCLSID clsid, IUnknown * outer, DWORD context, REFIID riid, void** out, LONG flag),
            (clsid, outer, context, riid, out, flag), In(riid), Out(out));
  ZQ_ANSWER(kScript, GeneralUtility, host::kHMakePersistent, "HMakePersistent",
            (IUnknown * owner, IUnknown * object, void* reserved1, void* reserved2, REFGUID persistId),
            (owner, object, reserved1, reserved2, persistId));
  ZQ_ANSWER(kScript, GeneralUtility, host::kGetDefaultUnits, "GetDefaultUnits", (LONG type, LONG * unit),
            (type, unit), Out(unit));
  ZQ_ANSWER(kScript, GeneralUtility, host::kConvertUnitToUnit, "ConvertUnitToUnit",
            (LONG type, double value, LONG from, LONG to, double* result), (type, value, from, to, result),
            Out(result));
  ZQ_ANSWER(kScript, GeneralUtility, host::kConvertUnitToDbu, "ConvertUnitToDbu",
            (LONG type, double value, double* result), (type, value, result), Out(result));
  ZQ_ANSWER_NUMBER(GeneralUtility, host::kGetUnitId, "GetUnitId", (LONG type, LONG flags, const GUserText* name),
                   (type, flags, name));

  // ---- the kernel
  ZQ_ANSWER_KERNEL(host::kVX_ENTITY_ask_class, "VX_ENTITY_ask_class", (KernelTag entity, int* entityClass),
                   (entity, entityClass), OutEntityClass(entityClass));
  ZQ_ANSWER_KERNEL(host::kVX_EDGE_ask_precision, "VX_EDGE_ask_precision", (KernelTag edge, double* precision),
                   (edge, precision), Out(precision));
  // Each vector may be null when the caller does not want it. The test avoids forming an address
  // from a null structure, and the null that results is skipped when outputs are written.
  ZQ_ANSWER_KERNEL(host::kVX_EDGE_find_end_tangents, "VX_EDGE_find_end_tangents",
                   (KernelTag edge, KernelVector * startPosition, KernelVector * startTangent,
                    KernelVector * endPosition, KernelVector * endTangent),
                   (edge, startPosition, startTangent, endPosition, endTangent),
                   OutDoubles(startPosition ? startPosition->coord : nullptr, 3),
                   OutDoubles(startTangent ? startTangent->coord : nullptr, 3),
                   OutDoubles(endPosition ? endPosition->coord : nullptr, 3),
                   OutDoubles(endTangent ? endTangent->coord : nullptr, 3));
  ZQ_ANSWER_KERNEL(host::kVX_EDGE_ask_curve, "VX_EDGE_ask_curve", (KernelTag edge, KernelTag * curve), (edge, curve),
                   Out(curve));
  ZQ_ANSWER_KERNEL(host::kVX_EDGE_ask_first_fin, "VX_EDGE_ask_first_fin", (KernelTag edge, KernelTag * fin),
                   (edge, fin), Out(fin));
  ZQ_ANSWER_KERNEL(host::kVX_FIN_ask_curve, "VX_FIN_ask_curve", (KernelTag fin, KernelTag * curve), (fin, curve),
                   Out(curve));
  ZQ_ANSWER_KERNEL(host::kVX_CURVE_parameterise_vector, "VX_CURVE_parameterise_vector",
                   (KernelTag curve, const KernelVector* position, double* parameter), (curve, position, parameter),
                   Out(parameter));
  // The position and as many derivatives as asked (a handful at most).
  Install<Module::Kernel, host::kVX_CURVE_eval>(
      [standIn = StandInOf<Module::Kernel, host::kVX_CURVE_eval>()](KernelTag curve, double parameter,
                                                                    int derivatives, KernelVector* results) {
        HRESULT hr = S_OK;
        if (results && derivatives >= 0 && derivatives < 8 &&
            Respond(On::kScript, Module::Kernel, host::kVX_CURVE_eval, "VX_CURVE_eval",
                    {OutDoubles(results->coord, 3 * (derivatives + 1))}, &hr))
          return SUCCEEDED(hr) ? 0 : host::VX_ERROR_NOT_AN_ENTITY;
        return standIn(curve, parameter, derivatives, results);
      });
  ZQ_ANSWER_KERNEL(host::kVX_FACE_ask_surf, "VX_FACE_ask_surf", (KernelTag face, KernelTag * surface),
                   (face, surface), Out(surface));
  // The count only: the faces go into a buffer whose size only the caller knows.
  Install<Module::Kernel, host::kVX_BODY_ask_faces>(
      [standIn = StandInOf<Module::Kernel, host::kVX_BODY_ask_faces>()](KernelTag body, int* count,
                                                                        KernelTag* faces) {
        HRESULT hr = S_OK;
        if (!faces &&
            Respond(On::kScript, Module::Kernel, host::kVX_BODY_ask_faces, "VX_BODY_ask_faces", {Out(count)}, &hr))
          return SUCCEEDED(hr) ? 0 : host::VX_ERROR_NOT_AN_ENTITY;
        return standIn(body, count, faces);
      });
  static_assert(sizeof(KernelRangeResult) == 6 * sizeof(double), "a distance, a position and two parameters");
  // Writes the whole result as six doubles from the address of its first field, which the size
  // check above makes possible: a padding byte or further field would break the build.
  ZQ_ANSWER_KERNEL(host::kVX_GEOM_range_vector, "VX_GEOM_range_vector",
                   (KernelTag geometry, const KernelVector* position, const KernelRangeOptions* options,
                    KernelRangeResult* result),
                   (geometry, position, options, result), OutDoubles(result ? &result->distance : nullptr, 6));
  // The interval is written only when the caller both asked for it and gave room. The curve comes
  // from the table of numbers and need not be a tag the kernel knows.
  ZQ_ANSWER_KERNEL(host::kVX_EDGE_ask_geometry, "VX_EDGE_ask_geometry",
                   (KernelTag edge, int wantInterval, KernelTag* curve, KernelInterval* interval, int* sense),
                   (edge, wantInterval, curve, interval, sense), Out(curve),
                   OutDoubles(interval && wantInterval ? &interval->low : nullptr, 2), Out(sense));
  ZQ_ANSWER_KERNEL(host::kVX_CURVE_find_length, "VX_CURVE_find_length",
                   (KernelTag curve, KernelInterval interval, double* length), (curve, interval, length), Out(length));
}

#undef ZQ_ANSWER
#undef ZQ_ANSWER_NUMBER
#undef ZQ_ANSWER_KERNEL

}  // namespace anyhost
