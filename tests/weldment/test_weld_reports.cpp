// What the fillet, label, groove and stitch weld adders report on their way
// to the host's add, end to end, early- and late-bound: one row, one report
// under the adder's name. The collection's interface refused (each adder),
// the unpacking of the objects failing, the further object (the fillet
// weld's object, the label's data) refusing IUnknown or answering without one.
#include <functional>
#include <optional>
#include <vector>

#include "fakes/weldment.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/weldment.h"
#include "rig.h"
#include "weldment_suite.h"

namespace {

using host::Module;
using rig::Mock;

// Runs ten table rows, each pairing a weld adder with a step made to fail, and checks the answer
// and error report of a failed Add. The test body passes each row to Run, which picks the
// interfaces and argument lists of that adder and hands them to RunRow as two callables. RunRow
// builds a new host collection, breaks the one step the row names, then calls Add through the
// vtable and again through Invoke. All rows share one fixture, so each must leave the error
// journal empty and the reference counts as it found them.
enum class WeldAdder { Fillet, Label, Groove, Stitch };
enum class WeldAdderStep { Refused, UnpackFails, ObjectRefuses, ObjectGivesNothing };

struct WeldReportRow {
  WeldAdder adder;
  WeldAdderStep step;
  // The early-bound call returns this value itself; the late-bound call carries it in the
  // exception's scode.
  HRESULT expected;  // reported once under the adder's name, each way
};

// Groove and stitch have a row for the refused interface only. The groove call here carries no
// array to unpack, and the stitch call passes no further object.
const WeldReportRow kWeldReportRows[] = {
    {WeldAdder::Fillet, WeldAdderStep::Refused, E_NOINTERFACE},
    {WeldAdder::Fillet, WeldAdderStep::UnpackFails, DISP_E_TYPEMISMATCH},
    {WeldAdder::Fillet, WeldAdderStep::ObjectRefuses, E_NOINTERFACE},
    {WeldAdder::Fillet, WeldAdderStep::ObjectGivesNothing, E_POINTER},
    {WeldAdder::Label, WeldAdderStep::Refused, E_NOINTERFACE},
    {WeldAdder::Label, WeldAdderStep::UnpackFails, DISP_E_TYPEMISMATCH},
    {WeldAdder::Label, WeldAdderStep::ObjectRefuses, E_NOINTERFACE},
    {WeldAdder::Label, WeldAdderStep::ObjectGivesNothing, E_POINTER},
    {WeldAdder::Groove, WeldAdderStep::Refused, E_NOINTERFACE},
    {WeldAdder::Stitch, WeldAdderStep::Refused, E_NOINTERFACE},
};

const char* WeldAdderName(WeldAdder adder) {
  switch (adder) {
    case WeldAdder::Fillet: return "fillet welds";
    case WeldAdder::Label: return "label welds";
    case WeldAdder::Groove: return "groove welds";
    case WeldAdder::Stitch: return "stitch welds";
  }
  // Reached only by a value outside the enumerators, so the trace text is never a null pointer.
  return "?";
}

const char* WeldAdderStepName(WeldAdderStep step) {
  switch (step) {
    case WeldAdderStep::Refused: return "the collection's interface refused";
    case WeldAdderStep::UnpackFails: return "the unpacking fails";
    case WeldAdderStep::ObjectRefuses: return "the further object refuses IUnknown";
    case WeldAdderStep::ObjectGivesNothing: return "the further object answers without one";
  }
  return "?";
}

// A client's array of objects, passed by reference late-bound.
VARIANT WeldObjectsRef(SAFEARRAY** holder, VARTYPE element = VT_DISPATCH) {
  VARIANT list;
  VariantInit(&list);
  // The flags combine with the element type: VT_DISPATCH (9) gives 0x6009 and VT_I4 (3) gives
  // 0x6003. The cast brings the wider result back to VARTYPE.
  list.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | element);
  // The variant points at the caller's holder and owns nothing, so the holder must outlive the
  // call, and clearing the variant does not destroy the array.
  list.pparray = holder;
  return list;
}

// What every adder is handed: two objects in an array, a further object, two
// more (the groove weld's A and B) and a list of two values (the stitch
// weld's).
struct WeldAdderArguments {
  // Addresses of the fixture's holders, borrowed for the call; the arrays stay owned by the
  // fixture.
  SAFEARRAY** objects;
  SAFEARRAY** values;
  IDispatch* further;
  IDispatch* a;
  IDispatch* b;
};

class WeldAdderReports : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    for (const char* name : {"first", "second"}) members_.push_back(Make<rig::FakeDispatch>(name));
    // The array takes its own reference on each member, which is half of the count of two that
    // RunRow checks at its end.
    objects_.Attach(rig::ObjectArray({members_[0], members_[1]}));
    // A raw copy gives the calls an address to pass as SAFEARRAY** while objects_ remains the
    // owner.
    objectsHolder_ = objects_.Get();
    values_.Attach(SafeArrayCreateVector(VT_I4, 0, 2));
    valuesHolder_ = values_.Get();
    a_ = Make<rig::FakeDispatch>("A");
    b_ = Make<rig::FakeDispatch>("B");
  }
  void TearDown() override {
    // Destroying the object array releases its references on the members, and this happens before
    // the base class tears down.
    objects_.Reset();
    values_.Reset();
    ServerTest::TearDown();
  }

  // One row over a host collection of its own: early-bound through the
  // vtable, late-bound through Invoke; the host's add is never reached (a
  // strict mock), the output stays null and every reference comes back.
  template <class Internal, class Automation>
  void RunRow(const WeldReportRow& row, const IID& dispatchIID, const IID& vtableIID, const char* path,
              const char* implementation,
              const std::function<HRESULT(Automation*, const WeldAdderArguments&, IDispatch**)>& early,
              const std::function<rig::LateCall(IDispatch*, const WeldAdderArguments&)>& late) {
    using Host = rig::FakeHostObject<testing::StrictMock<Mock<Internal>>>;
    // A new host for each row keeps a refusal set up for one row from carrying over into the next.
    Host* welds = Make<Host>("host welds", dispatchIID, factory_.Get());
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, welds->QueryInterface(IID_IDispatch, dispatch.put_void()));
    ComPtr<Automation> itf = rig::EarlyBound<Automation>(welds->Face(), vtableIID);
    ASSERT_TRUE(itf);
    // Set only after both client faces have been obtained, and for the internal interface alone,
    // so the failure arises inside Add and not while the test is still connecting.
    if (row.step == WeldAdderStep::Refused) welds->Refuse(InterfaceIdOf<Internal>::value, E_NOINTERFACE);
    IDispatch* further = nullptr;
    switch (row.step) {
      case WeldAdderStep::ObjectRefuses:
        further = Make<rig::RefusingDispatch>("object without IUnknown", E_NOINTERFACE);
        break;
      case WeldAdderStep::ObjectGivesNothing:
        // The query succeeds but yields no pointer; the rows for this step expect E_POINTER, so a
        // success code alone must not pass for an object.
        further = Make<rig::RefusingDispatch>("object whose IUnknown is nothing", S_OK);
        break;
      default:
        further = Make<rig::FakeDispatch>("further object");
        break;
    }
    // Declared outside the condition so that an installed override lasts to the end of the
    // function and covers both calls; in the other rows it stays empty and the unpacking is not
    // replaced.
    std::optional<host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray>> unpack;
    if (row.step == WeldAdderStep::UnpackFails)
      unpack.emplace([](SAFEARRAY*, LONG, IUnknown**) { return DISP_E_TYPEMISMATCH; });
    const WeldAdderArguments args{&objectsHolder_, &valuesHolder_, further, a_, b_};

    IDispatch* out = nullptr;
    EXPECT_EQ(row.expected, early(itf.Get(), args, &out));
    EXPECT_EQ(nullptr, out);
    rig::ExpectMemberReport(row.expected, rig::kReportsWithoutLine, path, implementation, "Add");
    // Emptied between the two calls, so the second report check sees only what the late-bound call
    // left.
    host::ClearErrorJournal();
    const rig::LateCall call = late(dispatch.Get(), args);
    // Invoke signals a failing member through DISP_E_EXCEPTION and puts the member's own code in
    // the scode. For a refused interface, the early call returns E_NOINTERFACE, while here hr is
    // DISP_E_EXCEPTION and scode is E_NOINTERFACE.
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(row.expected, call.scode);
    rig::ExpectMemberReport(row.expected, rig::kReportsWithoutLine, path, implementation, "Add");
    host::ClearErrorJournal();
    // Checked after both calls: a count of three would mean a reference kept by an adder, a count
    // of one a release too many.
    for (rig::FakeDispatch* member : members_) EXPECT_EQ(2, member->RefCount());  // the test's and the array's
  }

  void Run(const WeldReportRow& row) {
    switch (row.adder) {
      case WeldAdder::Fillet:
        RunRow<IFilletWeldsInternal, IFilletWeldsAuto>(
            row, DIID_FilletWelds, IID_IFilletWeldsAuto, ".\\src\\weldbeadfillets", "CDFilletWelds::IFilletWeldsAutoImp",
            [](IFilletWeldsAuto* welds, const WeldAdderArguments& a, IDispatch** out) {
              // One array serves as both object lists, each with its count of 2.
              return welds->Add(2, a.objects, 2, a.objects, a.further, 1, 1.5, 2.5, out);
            },
            [](IDispatch* welds, const WeldAdderArguments& a) {
              return rig::Invoke(welds, u"Add", DISPATCH_METHOD,
                                 {rig::VarI4(2), WeldObjectsRef(a.objects), rig::VarI4(2), WeldObjectsRef(a.objects),
                                  rig::VarObject(a.further), rig::VarI4(1), rig::VarR8(1.5), rig::VarR8(2.5)});
            });
        break;
      case WeldAdder::Label:
        RunRow<ILabelWeldsInternal, ILabelWeldsAuto>(
            row, DIID_LabelWelds, IID_ILabelWeldsAuto, ".\\src\\labelwelds", "CDLabelWelds::ILabelWeldsAutoImp",
            [](ILabelWeldsAuto* labels, const WeldAdderArguments& a, IDispatch** out) {
              // The vtable call has to fill the last parameter, so it passes a missing-argument
              // variant; the late-bound call just leaves it out.
              return labels->Add(2, a.objects, a.further, rig::VarMissing(), out);
            },
            [](IDispatch* labels, const WeldAdderArguments& a) {
              return rig::Invoke(labels, u"Add", DISPATCH_METHOD,
                                 {rig::VarI4(2), WeldObjectsRef(a.objects), rig::VarObject(a.further)});
            });
        break;
      case WeldAdder::Groove:
        RunRow<IGrooveWeldsInternal, IGrooveWeldsAuto>(
            row, DIID_GrooveWelds, IID_IGrooveWeldsAuto, ".\\src\\weldbeadgrooves", "CDGrooveWelds::IGrooveWeldsAutoImp",
            [](IGrooveWeldsAuto* welds, const WeldAdderArguments& a, IDispatch** out) {
              return welds->Add(a.a, a.b, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5.5, 6.5, a.further,
                                out);
            },
            [](IDispatch* welds, const WeldAdderArguments& a) {
              // The fourteen arguments follow the order of the vtable call; the output has no
              // place here because Invoke returns the result separately.
              return rig::Invoke(welds, u"Add", DISPATCH_METHOD,
                                 {rig::VarObject(a.a), rig::VarObject(a.b), rig::VarObject(nullptr),
                                  rig::VarObject(nullptr), rig::VarObject(nullptr), rig::VarObject(nullptr),
                                  rig::VarObject(nullptr), rig::VarI4(1), rig::VarI4(2), rig::VarI4(3), rig::VarI4(4),
                                  rig::VarR8(5.5), rig::VarR8(6.5), rig::VarObject(a.further)});
            });
        break;
      case WeldAdder::Stitch:
        RunRow<IStitchWeldsInternal, IStitchWeldsAuto>(
            row, DIID_StitchWelds, IID_IStitchWeldsAuto, ".\\src\\WeldBeadSkips", "CDStitchWelds::IStitchWeldsAutoImp",
            [](IStitchWeldsAuto* welds, const WeldAdderArguments& a, IDispatch** out) {
              return welds->Add(2, a.objects, a.objects, a.objects, a.values, 7, 8, 1.5, 2.5, 3.5, 4.5, nullptr, out);
            },
            [](IDispatch* welds, const WeldAdderArguments& a) {
              // The values list needs its element type given as VT_I4, since the helper otherwise
              // marks the array as holding VT_DISPATCH.
              return rig::Invoke(welds, u"Add", DISPATCH_METHOD,
                                 {rig::VarI4(2), WeldObjectsRef(a.objects), WeldObjectsRef(a.objects),
                                  WeldObjectsRef(a.objects), WeldObjectsRef(a.values, VT_I4), rig::VarI4(7),
                                  rig::VarI4(8), rig::VarR8(1.5), rig::VarR8(2.5), rig::VarR8(3.5), rig::VarR8(4.5),
                                  rig::VarBstr(u"")});
            });
        break;
    }
  }

  std::vector<rig::FakeDispatch*> members_;
  SafeArrayPtr objects_, values_;
  SAFEARRAY* objectsHolder_ = nullptr;
  SAFEARRAY* valuesHolder_ = nullptr;
  rig::FakeDispatch* a_ = nullptr;
  rig::FakeDispatch* b_ = nullptr;
};

TEST_F(WeldAdderReports, EachStepReportsOnce) {
  // A failed assertion in RunRow leaves only that row, so the loop still goes on to the rest.
  for (const WeldReportRow& row : kWeldReportRows) {
    SCOPED_TRACE(WeldAdderName(row.adder));
    SCOPED_TRACE(WeldAdderStepName(row.step));
    Run(row);
  }
}

}  // namespace
