// The print processor that the model's printerinfo line names: its files queued for the copy, the processor added
// to the spooler after it, and at removal deleted again with its file when no other printer uses it. "WinPrint" is the
// system's own and never deleted.
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/spooler.h"

#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CPrintProcessorComponent : public CSpoolerComponent {
public:
    using CSpoolerComponent::CSpoolerComponent;

    bool IsComponentInstalled(std::string_view name);
    std::size_t CollectFiles(std::string_view model, CopyList& list);
    // 511, or 572 when the print processor could not be added.
    SetupResultId AddPrintProcessor();
    // Before the printer goes: remembers its print processor when no other printer uses it. False only on 3.1.
    bool FindPrinterPrintProcessor(std::string_view printer);
    // After the printer went; 536.
    SetupResultId RemovePrintProcessor(std::vector<std::string>& removedFiles);

    std::string QueryPrintProcessorDirectory() const;

private:
    std::string name_;
    std::string file_;
};

} // namespace setup
