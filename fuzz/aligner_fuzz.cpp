// The head alignment utility's files: the model data files and the model list made from them, the INI file that
// remembers the model and port, and the message table, read in the order the utility reads them at its start.
//
// The input is a model data file (its length first, in two bytes), then the text that serves as the INI file, as a
// model list of its own, and as a message table.
#include "fuzz/support/fuzz_pc.h"
#include "platform/dos/pc.h"
#include "src/dos/aligner/aligner.h"
#include "src/dos/aligner/nkdata.h"

#include <cstdint>

namespace {

void readModels(short count)
{
    aligner::ModelNameTable table(count);
    const short models = aligner::NKGetInfoProfileString(aligner::TempListName, count, table);
    short port = 1;
    aligner::GetIniDefaultIndex(aligner::IniName, count, table, &port);
    for (short k = 0; k < models && k < 8; ++k)
        if (aligner::NKGetPrintDataFile(k) == aligner::DataFileRead)
            for (short item = 0; item < aligner::NKGetNumItem(); ++item)
                for (short field = aligner::PatternCount; field <= aligner::Height; ++field)
                    aligner::NKGetInt(item, field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto& machine = corvex::fuzz::pc();
    static dos::Pc pc({&machine, 1, false});
    dos::Pc::makeCurrent(&pc);

    corvex::fuzz::InputReader input({data, size});
    const auto modelFile = input.takeBytes(input.take<std::uint16_t>());
    const auto other = input.rest();

    aligner::resetModelData();
    corvex::fuzz::putFile("C:\\NKUTPI00.DXT", modelFile);
    corvex::fuzz::putFile("C:\\ALIGNER2.INI", other);
    readModels(aligner::MakeInfoTemp());

    aligner::resetModelData();
    corvex::fuzz::putFile(std::string("C:\\") + aligner::TempListName, other);
    readModels(32);

    corvex::fuzz::putFile("C:\\ALIGNER2.MSG", other);
    aligner::LoadString("ALIGNER2.MSG");
    return 0;
}
