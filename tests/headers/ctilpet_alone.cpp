/*
 * Fails to compile unless ctilpet.h stands alone and Tilpet takes one byte.
 */
#include "ctilpet.h"
static_assert(sizeof(Tilpet) == 1, "");
