#include "accessibility.h"

#include "text.h"

// The identifiers of the annotation properties are defined here, once.
#include <initguid.h>

#include <oleacc.h>

#include <iterator>
#include <string>

namespace win32 {

namespace {

// UI Automation's live-setting property, which dynamic annotation accepts
// by its GUID; the mingw-w64 headers do not have it.
constexpr GUID kLiveSettingProperty{0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPoliteLiveSetting = 1;

// The annotation service of this thread, created on first use and kept
// until the program ends (with COM, which stays initialised for the file
// dialogs too); null when the system has none.
IAccPropServices* services()
{
    static IAccPropServices* const service = [] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IAccPropServices* created = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(&created))))
            return static_cast<IAccPropServices*>(nullptr);
        return created;
    }();
    return service;
}

void setString(HWND control, const MSAAPROPID& property, std::string_view text)
{
    if (IAccPropServices* service = services())
        service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                                wide(text).c_str());
}

} // namespace

void setAccessibleName(HWND control, std::string_view name) { setString(control, PROPID_ACC_NAME, name); }

void clearAccessibleName(HWND control)
{
    if (IAccPropServices* service = services())
        service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
}

void setAccessibleDescription(HWND control, std::string_view description)
{
    setString(control, PROPID_ACC_DESCRIPTION, description);
}

void makePoliteLiveRegion(HWND control)
{
    IAccPropServices* service = services();
    if (!service)
        return;
    VARIANT setting{};
    // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): VARIANT is the system's tagged union, vt its tag
    setting.vt = VT_I4;
    setting.lVal = kPoliteLiveSetting;
    // NOLINTEND(cppcoreguidelines-pro-type-union-access)
    service->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty, setting);
}

void announceChange(HWND control)
{
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

void clearAnnotations(HWND control)
{
    IAccPropServices* service = services();
    if (!service)
        return;
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, kLiveSettingProperty};
    service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                            static_cast<int>(std::size(properties)));
}

} // namespace win32
