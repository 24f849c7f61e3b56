// The short texts that explain the controls of the driver's pages and dialogs, by the ids the page hook and the two
// dialogs answer when a page asks which text belongs to a control.
#include "platform/kernel/resourcescript.h"

using namespace win::res;

// Adds the explaining texts to the DLL's string table under literal ids from 5000 to 5063, with
// gaps at 5010-5015 and 5019. Nothing here ties a text to its control, so a changed id shows up
// only as a wrong or absent text. The six adjustments come in pairs, number field then slider:
// 5026 + 2 * i and the id after it, so Saturation (i = 2) has 5030 and 5031. Limits such as -25 to
// 25, 9999 copies or 16 characters are only words here and must be changed along with the code
// that applies them. Text 5062 repeats the utility page's introduction word for word.
CORVEX_RESOURCES
{
    script.strings({
        // The main page.
        {5000, "The driver chooses the print mode from the media type and the position of the slide bar."},
        {5001, "You choose the print mode: one of the prepared settings, your own, or every detail by hand."},
        {5002, "Prepared print modes and the settings you have saved under a name."},
        {5003, "Sets every part of the print mode by hand: resolution, halftoning, weave, colour management."},
        {5004, "Keeps the current print mode under a name of your own, or replaces or deletes one."},
        {5005, "The paper or film in the printer. The print mode suits the ink to it."},
        {5006, "How the page is printed: in black only, or in colour."},
        {5007, "Prints with all four inks."},
        {5008, "Prints with black ink only, also the colours of the page, as shades of grey."},
        {5009, "What the printer does with the settings chosen now."},
        {5016, "Shows the versions of the printing software's files."},
        // The advanced print-mode dialog.
        {5017, "How many dots an inch the printer prints, across and down the page."},
        {5018, "How the shades of the page are made from the printer's dots."},
        {5020, "Prints each line in several passes of the head, for an even surface."},
        {5021, "The head prints while moving both ways: faster, but a little less exact."},
        {5022, "Prints the page mirrored, for transparencies that are read from the back."},
        {5023, "Prints the smallest details with the finest dots."},
        {5024, "The colours are printed as the adjustments below make them."},
        {5025, "The kind of document, so that its colours are matched for what it shows."},
        {5026, "Brightness of the printout, from -25 (darker) to 25 (lighter)."},
        {5027, "Brightness of the printout: move the slider to the left for darker pages."},
        {5028, "Contrast of the printout, from -25 (softer) to 25 (harder)."},
        {5029, "Contrast of the printout: move the slider to the left for softer pages."},
        {5030, "Saturation of the colours, from -25 (greyer) to 25 (stronger)."},
        {5031, "Saturation of the colours: move the slider to the left for greyer colours."},
        {5032, "More or less cyan in the colours, from -25 to 25."},
        {5033, "More or less cyan: move the slider to the right for more."},
        {5034, "More or less magenta in the colours, from -25 to 25."},
        {5035, "More or less magenta: move the slider to the right for more."},
        {5036, "More or less yellow in the colours, from -25 to 25."},
        {5037, "More or less yellow: move the slider to the right for more."},
        {5038, "The colours of the screen are matched on the paper for the chosen document type."},
        {5039, "The printer's own colours, without adjustment (not offered by this printer)."},
        // The box that keeps settings under a name.
        {5040, "The settings kept under a name. Choose one to replace or delete it."},
        {5041, "The name of the settings: up to 16 characters, without ; or =."},
        {5042, "The print modes you have kept under a name of your own."},
        {5043, "Deletes the settings of this name."},
        {5044, "Keeps the current print mode under this name."},
        {5045, "Closes without changing anything."},
        // The paper page.
        {5046, "The size of the paper in the printer."},
        {5047, "How many copies are printed, and in which order."},
        {5048, "The paper with its printable area, as the settings make it."},
        {5049, "How many copies of each page are printed, from 1 to 9999."},
        {5050, "Prints each copy of the document whole before the next one."},
        {5051, "Prints the last page first, so that the pages lie in order."},
        {5052, "The order in which the pages come out of the printer."},
        {5053, "Prints across the short side of the paper."},
        {5054, "Prints across the long side of the paper."},
        {5055, "Keeps the usual margins around the printable area."},
        {5056, "Prints closer to the edges of the paper."},
        {5057, "Places the printable area in the middle of the paper, with equal margins above and below."},
        // The utility page.
        {5058, "Shows what the printer is doing, with the jobs waiting for it."},
        {5059, "Cleans the nozzles of the print head. Use it when the printout has gaps or stripes."},
        {5060, "Prints lines by which the print head is lined up. Use it when lines look doubled."},
        {5061, "Prints a pattern from every nozzle, to see whether the head needs cleaning."},
        {5062, "Keep the printer in good condition with these utilities."},
        {5063, "Every line is printed twice over, with half the dots each time."},
    });
}
