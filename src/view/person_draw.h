// A person's drawing: ten boxes, one laid along each stick. Depends on GL, the person and the
// fabric texture.
#pragma once

class person;
struct assets;

void draw_person(const person& body, assets& art);
