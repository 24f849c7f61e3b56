// A fresh DriverSettings for a device, and the rules that derive its public device-mode fields from the private
// indexes into the ModelBlock.
#pragma once

#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"

#include <cstdint>
#include <string_view>

namespace inkdrv {

// What the defaults depend on outside the model.
struct SettingsEnvironment {
    std::uint16_t windowsVersion = 0x035F; // the driver's version word: below 0x035F the 3.1 form of the record
    std::string_view printerModel;         // the printer data's model value, empty when GDI offers none
    int countryCode = 1;                   // win.ini [intl] iCountry
    std::string_view colourBitmapPath;     // the language library's default path, empty when the model names none
};

void BuildDefaultSettings(DriverSettings& record, std::string_view device, std::string_view port,
                          const model::ModelView& block, const SettingsEnvironment& environment);

// Recomputes the derived public fields from the private indexes.
void SyncPublicFields(DriverSettings& record, const model::ModelView& block);

// Fills the print-mode block and dmICMMethod from the ModelBlock.
void SetPrivateDefaults(DriverSettings& record, const model::ModelView& block);

std::uint16_t DefaultPaperIndex(const model::ModelView& block, int countryCode);

// The dmColor rule of models with colour management: 2 (colour) or 1 (monochrome).
std::int16_t DeviceModeColour(const DriverSettings& record, const model::ModelView& block);

// Mends a record that came from outside (stored, merged or named): an index past its table, a print mode past the
// print-mode tables or an ICM intent outside 1..3 becomes the model's default, so that no row is read past a table.
// The public fields are re-derived when anything was mended; true then.
bool MendIndexes(DriverSettings& record, const model::ModelView& block, int countryCode);

// Recomputes the derived bits (medium code 4, 720 dpi horizontally).
void UpdateDerivedBits(DriverSettings& record, const model::ModelView& block);

// dmMediaType of a medium's code; 777 for codes outside the table.
std::uint32_t MediaTypeOfCode(std::uint16_t mediaCode);

// dmDitherType of a render code at a resolution id.
std::uint32_t DitherTypeOf(std::uint16_t renderCode, std::int16_t resolutionId);

// Paper units to tenths of a millimetre, rounded, as the device mode reports sizes.
std::int16_t PaperUnitsToTenthMillimetres(std::int16_t value, std::int16_t unitsPerInch);

} // namespace inkdrv
