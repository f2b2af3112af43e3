// The rating stars of the cells, drawn by the program itself.
#pragma once

#include "platform/ImgList.h"

// Adds four 16 x 16 stars with their masks: 0 grey, 1 gold, 2 thin grey, 3 thin orange.
void AddStarImages(TImageList& List);
