// The template of the colour picker, dialog 9: the prompt above the grid of colours, OK below.
#include "view/color_picker_ids.h"

#include "resources/control_templates.h"

// Builds the picker's template with an empty value set, which initPicker fills with colours and
// storeSelection reads on OK.
inline constexpr const char* PickerPromptText = "Please select your new color:";
inline constexpr const char* PickerOkText = "OK";

void registerColorPickerDialog()
{
    using namespace dialogtemplates;
    // Static because ctlData keeps only its address. colourAt and its inverses assume five
    // columns, so PickerColumns cannot change alone.
    static const VSCDATA grid = {sizeof(VSCDATA), PickerRows, PickerColumns};
    // A placeholder title: initPicker replaces it.
    DlgTemplate d = dialog(ColorPickerDialogId, "Color", 160, 118);
    d.controls.push_back(
        pushButton(PickerOkButton, PickerOkText, 55, 6, 50, WS_GROUP | BS_DEFAULT));
    DlgControlTemplate colours =
        control(WC_VALUESET, PickerColours, "", WS_TABSTOP | WS_GROUP | VS_COLORINDEX | VS_BORDER,
                8, 26, 144, 72);
    colours.ctlData = &grid;
    d.controls.push_back(colours);
    d.controls.push_back(label(PickerPrompt, PickerPromptText, 8, 102, 144));
    registerDialogTemplate(d);
}
