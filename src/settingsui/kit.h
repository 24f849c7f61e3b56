// The inside of the settings kit: the record of one sheet, the choice lists its items show, and the routines of
// each item that the page procedure calls in its fixed orders.
#pragma once

#include "platform/user/controls.h"
#include "src/driver/model/model_view.h"
#include "src/settingsui/settingsui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settingsui {

namespace model = inkdrv::model;
using namespace win;

// ---- choice lists ----

// What a list entry stands for.
struct ListEntry {
    WORD value = 0; // the row index
    HINSTANCE module = 0;
    WORD tip = 0; // a string of that module
    win::HICON icon = 0;
};

enum class ListKind : WORD { OwnerDrawnList = 0, Combo = 1, PictureList = 2, Other = 3 };

// A list of one item's table entries on a page: list box, picture list or combo box behind one interface.
struct ChoiceList {
    HWND window = 0; // 0: the page has no such list
    ListKind kind = ListKind::Other;
    bool enabled = true;
    bool systemPath = false;
    bool framed = false;
    HWND caption = 0; // picture lists: the static before the list, which names the chosen entry
    std::string captionText;
    WORD baseHeight = 0;
    bool variableHeights = false;
    std::vector<ListEntry> entries; // as listed: ascending values; an entry's item data is its value
};

// ---- the sheet ----

struct HelpTip;
struct HelpTipDeleter {
    void operator()(HelpTip* tip) const;
};
using HelpTipHandle = std::unique_ptr<HelpTip, HelpTipDeleter>;

struct PageLink;

struct SheetRecord {
    HINSTANCE driver = 0;
    HINSTANCE templates = 0;
    HINSTANCE controlLibrary = 0; // widgetry.dll, held while the sheet lives
    WORD settingsVersion = 0;
    WORD devmodeSize = 0;
    WORD fullSize = 0;
    // Room for a whole record, however short the caller's, so that every field can be read.
    DriverSettings applied{}, working{}, shown{};
    std::vector<BYTE> documentSnapshot;

    const BYTE* modelBytes = nullptr;
    model::ModelView model{{}};
    ItemHandlerTable* handlers = nullptr;
    PageHookProc* hook = nullptr;
    PageSetDescriptor* descriptor = nullptr;
    std::vector<HelpPair> mergedHelp;

    // The colour preview.
    std::vector<BYTE> densityTable; // 256 values, little-endian words
    std::vector<BYTE> inverseTable; // by density / 8
    win::HGLOBAL previewDib = 0;
    win::HBITMAP previewBitmap = 0;
    std::vector<BYTE> savedColours;

    win::RECT preview{};
    WORD previewScale = 0;
    SHORT eventCode = 0;
    WORD largestXdpi = 0, largestYdpi = 0;
    bool helpOpened = false;

    // Pictures the kit frames itself.
    bool framePrinter = false, frameResolution = false, frameColourFormat = false, framePaperType = false,
         frameQuality = false, frameHalftoning = false, frameDocumentType = false, frameCopies = false;
    // The sheet.
    bool look3D = false, systemPath = false, pageSetMode = false, controlLibraryStarted = false, firstPageDone = false,
         changeReported = false, refreshing = false, dirty = false;
    // Items.
    bool notAsPreset = false, notAsPresetAtFocus = false, rewriteIcmRadios = false, colourPictureIsButton = false,
         customGroupPresent = false, customFieldsShown = false, customDialogOpen = false, validationPending = false;
    bool inches = false, restoreProcedures = false;

    HelpTipHandle tip;
    std::string helpFile;
    std::string port;
    SheetReleaseProc* release = nullptr;
    WORD colourMode = 0;

    ChoiceList paperSource, paperSize, resolution, colourFormat, paperType, quality, documentType, halftoning;
    HWND printerPicture = 0;
    bool defaultPages = false; // the kit's own pages, not the driver's
    HWND shownPage = 0;        // on the control library's tabbed dialog: the page last activated

    std::vector<std::string> pageTitles;
    // The cells the pages reach the record through, and whether pages of a failed sheet are still at the host.
    std::vector<std::unique_ptr<PageLink>> links;
    bool pagesAtHost = false;

    SheetRecord();
    ~SheetRecord();
};

// What a page holds in its user value: the record, reached through this cell, and the page's template. The record
// owns its cells and clears them when it goes; the cells of pages that a failed sheet left at a host outlive it, so
// that those pages find them cleared.
struct PageLink {
    SheetRecord* record = nullptr;
    WORD templateId = 0;
};
PageLink* newPageLink(SheetRecord& record, WORD templateId);

// The kit's library state: pagekit's own instance, resbank's, and the system version.
HINSTANCE kitInstance();
HINSTANCE resourceLibrary();
bool windows95();

// ---- helpers that every item uses ----

inline win::POINT at(int x, int y)
{
    return {win::SHORT(x), win::SHORT(y)};
}

inline win::RECT box(int left, int top, int right, int bottom)
{
    return {win::SHORT(left), win::SHORT(top), win::SHORT(right), win::SHORT(bottom)};
}

inline constexpr WORD kMarkBoth = inkdrv::settings_flag::PageChanged | inkdrv::settings_flag::ModeChanged;

inline void mark(SheetRecord& r)
{
    r.working.flags |= kMarkBoth;
}

// The handler of a slot, or null.
ItemHandler* handlerOf(const SheetRecord& r, SettingsItemSlot slot);
WORD askHandler(const SheetRecord& r, SettingsItemSlot slot, SHORT entry);

// Whether a control counts as on the page (on the tabbed dialog: on the shown tab).
bool onPage(HWND page, const SheetRecord& r, int id);
bool exists(HWND page, int id);

// The document type chosen, when the index names a row.
const model::DocumentTypeRow* chosenDocumentType(const SheetRecord& r);
// The colour test of the preview and the colour-format item: colour ink, or a document type that asks for automatic
// colour analysis.
bool colourTest(const SheetRecord& r);
// Whether the automatic-colour rule keeps a list off: a document type with analysis, and an override offset not -1.
bool keptOffByAutomaticColour(const SheetRecord& r, std::size_t overrideIndex);

// Class names and such, compared without case.
bool sameText(std::string_view a, std::string_view b);
std::string loadString(HINSTANCE module, UINT id, int size = 256);
win::HBITMAP loadBitmap(HINSTANCE module, WORD id);
void setPicture(HWND page, int id, win::HBITMAP bitmap); // deletes the previous one
void sunkenFrame(win::HDC dc, HWND control);
void reportInvalidField(HWND page, SheetRecord& r, HWND field);

// Number fields.
struct ParsedNumber {
    long whole = 0;
    int hundredths = 0;
};
std::optional<ParsedNumber> parseNumber(std::string_view text);
std::string fieldText(HWND page, int id);

// ---- choice lists ----

bool setUpList(ChoiceList& list, HWND page, int id, bool systemPath, WORD pageStyle);
void addEntry(ChoiceList& list, WORD value, WORD textId, HINSTANCE module, WORD iconId, WORD extra);
bool applyEntryState(ChoiceList& list, WORD value, WORD state, WORD textId, HINSTANCE module, WORD iconId, WORD extra);
int selectedValue(const ChoiceList& list);
int indexOfValue(const ChoiceList& list, int value);
void selectValue(ChoiceList& list, int value);
bool isSelectionChange(const ChoiceList& list, WORD code);
bool isSetFocus(const ChoiceList& list, WORD code);
void enableList(ChoiceList& list, bool enable);
void paintListFrame(const ChoiceList& list, win::HDC dc);
void releaseList(ChoiceList& list, HWND page);
bool drawListEntry(const ChoiceList& list, const win::DRAWITEMSTRUCT& item);
void setTipProperties(HWND page, const SheetRecord& r, bool add);
void restoreStandardProcedures(HWND page);
void send3DEffects(HWND page, bool on);
std::optional<ListEntry> entryAtPoint(const ChoiceList& list, win::POINT screen);

// ---- the items: initialisation, show, paint, destroy, restore, command, refresh ----

struct Item {
    void (*initialise)(HWND, SheetRecord&) = nullptr;
    void (*show)(HWND, SheetRecord&) = nullptr;
    void (*paint)(HWND, SheetRecord&, win::HDC) = nullptr;
    void (*destroy)(HWND, SheetRecord&) = nullptr;
    void (*restore)(HWND, SheetRecord&, bool all) = nullptr;
    bool (*command)(HWND, SheetRecord&, WORD id, WORD code, HWND control) = nullptr;
};

// In the page procedure's order: paper source group, paper size, resolution, colour format, paper type, print
// quality, halftoning, colour adjustments, document type, about.
const Item& paperSourceItem();
const Item& paperSizeItem();
const Item& resolutionItem();
const Item& colourFormatItem();
const Item& paperTypeItem();
const Item& qualityItem();
const Item& halftoningItem();
const Item& colourItem();
const Item& documentTypeItem();
const Item& aboutItem();

// Refresh routines of the constraint loop, by slot: nonzero when the working copy changed.
using Refresh = bool (*)(HWND, SheetRecord&);
Refresh refreshOf(SettingsItemSlot slot);

// Field validations at OK and page change: false keeps the sheet open.
bool validateCustomSize(HWND page, SheetRecord& r);
bool validateCopies(HWND page, SheetRecord& r);
win::LRESULT copiesSpin(HWND page, SheetRecord& r, WORD code);
win::LRESULT colourScroll(HWND page, SheetRecord& r, WORD code, SHORT position, HWND bar);
void colourDoubleClick(HWND page, SheetRecord& r, win::POINT point);
void checkCustomSize(HWND page, SheetRecord& r);
void unitsChanged(HWND page, SheetRecord& r, const char* section);
bool customSizeCommand(HWND page, SheetRecord& r, WORD id, WORD code, HWND control);
void applyDocumentPreset(HWND page, SheetRecord& r);

// The constraint loop and the page refresh.
void runConstraintLoop(HWND page, SheetRecord& r, bool force);
void refreshPage(HWND page, SheetRecord& r);

// The help tips of a sheet.
HelpTipHandle createHelpTip(HWND owner);
void hideHelpTip(HelpTip* tip);
HWND setHelpTipOwner(HelpTip* tip, HWND owner);

// The printer picture class.
bool registerPrinterImageClass();
void unregisterPrinterImageClass();
inline constexpr const char* kPrinterImageClass = "widgetry_PrinterImage";
inline constexpr UINT PIM_SETUP = 2025;
inline constexpr UINT PIM_SELECT = 2026;
inline constexpr UINT PIM_GETSELECTED = 2027;
inline constexpr UINT PIM_ENABLE = 2028;
struct PrinterImageSetup {
    HINSTANCE module = 0;
    WORD pictureId = 0;
    const BYTE* model = nullptr;
};

// The About box and the package's version text.
const char* packageVersionText(HINSTANCE moduleA, HINSTANCE moduleB);
WORD packedFileVersion(const char* fileName);
void showAboutDialog(HWND page, SheetRecord& r);

} // namespace settingsui
