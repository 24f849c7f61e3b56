// Dialog objects: modal and modeless dialogs of the program's templates, attached to their windows from the first
// message, with OK and Cancel and the program's dialog colours.
#include "platform/appframe/appframe.h"
#include "platform/kernel/resources.h"

namespace appframe {

namespace {

// The object whose dialog window is being made.
CWnd*& dialogBeingMade()
{
    // Set by CreateFrameworkDialog and RunFrameworkDialogBox just before the window is made and
    // taken by FrameworkDialogProc on the first message. Both callers clear it again afterwards,
    // in case no message came to take it.
    static CWnd* pending = nullptr;
    return pending;
}

HINSTANCE resourceInstance(HINSTANCE given)
{
    return given ? given : GetApp() ? GetApp()->m_hInstance : 0;
}

HWND topLevelOf(HWND window)
{
    // WS_CHILD is tested at each step because GetParent also returns the owner of a popup, and the
    // climb has to stop at the popup itself.
    while (window && (win::GetWindowLong(window, win::GWL_STYLE) & win::WS_CHILD))
        window = win::GetParent(window);
    return window;
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CDialog, CWnd)

namespace {

LRESULT dialogColour(CDialog&, WPARAM dc, LPARAM lParam)
{
    (void)lParam;
    const CWinApp* app = GetApp();
    return app && app->hasDialogColours() ? app->dialogColours(win::HDC(dc)) : 0;
}

} // namespace

const MessageMap* CDialog::GetMessageMap() const
{
    return ThisMessageMap();
}

const MessageMap* CDialog::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {
        OnCommand<&CDialog::OnOK>(win::IDOK),
        OnCommand<&CDialog::OnCancel>(win::IDCANCEL),
        MessageMapEntry{win::WM_CTLCOLOR, 0, 0,
                        [](CCmdTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            auto& dialog = static_cast<CDialog&>(target);
                            // Zero means that the application has no dialog colours set, and the
                            // message then gets its default handling.
                            if (const LRESULT brush = dialogColour(dialog, wParam, lParam))
                                return brush;
                            return dialog.Default();
                        }},
        MessageMapEntry{},
    };
    static const MessageMap map{CWnd::ThisMessageMap(), entries};
    return &map;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

std::vector<BYTE> CDialog::LoadTemplate() const
{
    // A template given through InitModalIndirect takes precedence over the resource id.
    if (!indirect_.empty())
        return {indirect_.begin(), indirect_.end()};
    const HINSTANCE instance = GetApp() ? GetApp()->m_hInstance : 0;
    const win::HRSRC found = win::FindResource(instance, win::ResourceKey(WORD(templateId_)), win::RT_DIALOG);
    const win::HGLOBAL loaded = found ? win::LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const BYTE*>(loaded ? win::LockResource(loaded) : nullptr);
    if (!bytes)
        return {};
    // The copy is made while the resource is still locked; the pointer must not be used after the
    // release below.
    std::vector<BYTE> copy(bytes, bytes + win::SizeofResource(instance, found));
    win::UnlockResource(loaded);
    win::FreeResource(loaded);
    return copy;
}

bool CDialog::Create(UINT templateId, CWnd* parent)
{
    templateId_ = templateId;
    if (parent)
        parent_ = parent;
    const std::vector<BYTE> bytes = LoadTemplate();
    return !bytes.empty() && CreateIndirect(bytes, parent_);
}

bool CDialog::CreateIndirect(std::span<const BYTE> dialogTemplate, CWnd* parent)
{
    if (m_hWnd)
        return false;
    if (parent)
        parent_ = parent;
    return CreateFrameworkDialog(*this, dialogTemplate, parent_ ? parent_->m_hWnd : 0) != 0;
}

HWND CreateFrameworkDialog(CWnd& object, std::span<const BYTE> dialogTemplate, HWND owner, HINSTANCE instance)
{
    if (object.m_hWnd)
        return 0;
    dialogBeingMade() = &object;
    const HWND window = win::CreateDialogIndirectParam(resourceInstance(instance), dialogTemplate, owner,
                                                       &FrameworkDialogProc, reinterpret_cast<LPARAM>(&object));
    dialogBeingMade() = nullptr;
    // A returned handle is not enough: FrameworkDialogProc must also have attached this very
    // object to it. Otherwise the object is detached and the caller gets 0.
    if (!window || object.m_hWnd != window) {
        object.Detach();
        return 0;
    }
    return window;
}

int RunFrameworkDialogBox(CWnd& object, std::span<const BYTE> dialogTemplate, HWND owner, HINSTANCE instance)
{
    if (object.m_hWnd)
        return -1;
    dialogBeingMade() = &object;
    const int result = win::DialogBoxIndirectParam(resourceInstance(instance), dialogTemplate, owner,
                                                   &FrameworkDialogProc, reinterpret_cast<LPARAM>(&object));
    dialogBeingMade() = nullptr;
    return result;
}

void CDialog::InitModalIndirect(std::span<const BYTE> dialogTemplate, CWnd* parent)
{
    indirect_ = dialogTemplate;
    if (parent)
        parent_ = parent;
}

int CDialog::DoModal()
{
    const std::vector<BYTE> bytes = LoadTemplate();
    if (bytes.empty())
        return -1;
    // The dialog shows when the loop first waits, not while its window is made.
    auto dialog = win::res::decodeDialog(bytes);
    if (!dialog)
        return -1;
    dialog->style &= ~win::WS_VISIBLE;
    HWND owner = parent_ ? parent_->m_hWnd : (GetApp() && GetApp()->m_pMainWnd ? GetApp()->m_pMainWnd->m_hWnd : 0);
    if (owner && !win::IsWindowVisible(owner))
        owner = 0;
    const HWND top = owner ? topLevelOf(owner) : 0;
    // Remembered so that a window that was disabled before the dialog is still disabled after it.
    const bool ownerWasEnabled = top && win::IsWindowEnabled(top);
    // CreateIndirect overwrites parent_ with the owner used for this run, so the old value is put
    // back both when creation fails and at the end.
    CWnd* const savedParent = parent_;
    if (!CreateIndirect(win::res::encodeDialog(*dialog), owner ? CWnd::FromHandle(owner) : nullptr)) {
        parent_ = savedParent;
        return -1;
    }
    if (ownerWasEnabled)
        win::EnableWindow(top, FALSE);
    const int result = RunModalLoop();
    // The owner is enabled before the dialog is destroyed; were it still disabled, the system
    // would have to activate some other window.
    if (ownerWasEnabled)
        win::EnableWindow(top, TRUE);
    if (top && win::IsWindowVisible(top))
        win::SetActiveWindow(top);
    DestroyWindow();
    parent_ = savedParent;
    return result;
}

void CDialog::EndDialog(int result)
{
    // In DoModal's loop the window is only hidden here, and DoModal destroys it once RunModalLoop
    // has returned. The other branch ends a dialog that the dialog manager runs itself, as
    // RunFrameworkDialogBox has it do.
    if (ContinueModal()) {
        EndModalLoop(result);
        ShowWindow(win::SW_HIDE);
    } else {
        win::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(win::IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(win::IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    // A top-level dialog walks its controls with the keyboard; a child dialog leaves that to its parent.
    if (win::GetWindowLong(m_hWnd, win::GWL_STYLE) & win::WS_CHILD)
        return FALSE;
    // IsDialogMessage dispatches what it handles, so its TRUE has to keep PumpMessage from
    // dispatching the message a second time.
    return win::IsDialogMessage(m_hWnd, message);
}

BOOL FrameworkDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandle(window);
    if (!object && dialogBeingMade()) {
        // The first message of the dialog's window: from now on the window reaches its object through the
        // framework's procedure, the dialog manager's being its default one, and this message goes the same way.
        CWnd* dialog = dialogBeingMade();
        // Cleared before the message is handled, because its handler may make further dialogs, as
        // a property sheet does with its pages, and their windows must not be tied to this object.
        dialogBeingMade() = nullptr;
        dialog->SubclassWindow(window);
        const LRESULT result = FrameworkWindowProc(window, message, wParam, lParam);
        // When a dialog procedure returns TRUE, the dialog manager takes the message's result from
        // DWL_MSGRESULT.
        win::SetWindowLongPtr(window, win::DWL_MSGRESULT, result);
        return TRUE;
    }
    if (message == win::WM_INITDIALOG) {
        // A property sheet is no CDialog, so the cast gives null and FALSE is returned. For a
        // dialog, TRUE from OnInitDialog lets the dialog manager set the first focus; FALSE says
        // that the dialog has set it.
        if (auto* dialog = dynamic_cast<CDialog*>(object))
            return dialog->OnInitDialog();
    }
    return FALSE;
}

} // namespace appframe
