// A score popup's lettering in the room. Depends on GL, the popup and the popup font.
#pragma once

class font;
struct popup;

void draw_popup(const popup& shown, font& lettering);
