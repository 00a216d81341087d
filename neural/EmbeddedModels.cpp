#include "neural/EmbeddedModels.h"

#include "neural/EmbeddedModelDocuments.h"

#include <array>
#include <memory>
#include <type_traits>

namespace
{
using ParsedModels = std::array<std::unique_ptr<RT_LSTM>, std::tuple_size_v<std::decay_t<decltype (embeddedModelDocuments())>>>;

ParsedModels parseEmbeddedDocuments()
{
    ParsedModels models;
    for (size_t i = 0; i < models.size(); ++i)
    {
        const auto& document = embeddedModelDocuments()[i];
        models[i] = std::make_unique<RT_LSTM>();
        models[i]->load_json (juce::MemoryBlock (document.data, document.size));
    }
    return models;
}
} // namespace

const RT_LSTM& embeddedModel (std::size_t index)
{
    // A function-local static is initialised once, under the runtime's own
    // lock; an exception leaves it uninitialised for the next caller.
    static const ParsedModels models = parseEmbeddedDocuments();
    return *models.at (index);
}
