/*
 * Builds a stake's one-line text by appending its fields in order, numbers in decimal.
 */
#include "resultsGenerator/Stake.h"

std::string Stake::toString() const {
    std::string text = "[Stake]:{index:";
    text += std::to_string(_index);
    text += ",value:";
    text += std::to_string(_value);
    text += ",fromPoints:";
    text += _fromPoints ? "true" : "false";
    text += "}";
    return text;
}
