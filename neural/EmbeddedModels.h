#pragma once

#include "neural/RTNeuralLSTM.h"

#include <cstddef>

/** The network of embeddedModelDocuments()[index], parsed once per process:
    the first call parses all eight documents and every later call, from any
    instance, gets the same objects. Safe when several threads call at once
    (one parses, the others wait for it). Throws what RT_LSTM::load_json
    throws; a later call then parses again.

    Nothing may process with these objects: they only hold the weights that
    the processors' banks take with RT_LSTM::useWeightsOf. */
const RT_LSTM& embeddedModel (std::size_t index);
