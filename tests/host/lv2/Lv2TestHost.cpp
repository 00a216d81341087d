/*
 * Drives one LV2 plug-in through lilv for tests. The constructor loads one bundle into a new world
 * and looks the plug-in up by URI, and the query methods read its description without
 * instantiating it. instantiate builds the URID, options and bounded-block-length features,
 * creates the instance, connects each port to buffers owned here and activates it. run sends
 * queued parameter changes as patch:Set messages on the atom input, runs the instance and returns
 * what the atom output carried, keyed by URI. State save and restore go through lilv, and port
 * values are read from the input control buffers.
 */
#include "lv2/Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cmath>

namespace
{
// The plug-in writes one patch:Set per changed parameter into this; far more
// than the minimum its description asks for.
constexpr size_t atomBufferBytes = 64 * 1024;

// Owning wrappers, so that every node and node list lilv hands over is freed on every path.
struct NodeDeleter { void operator() (LilvNode* node) const { lilv_node_free (node); } };
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

struct NodesDeleter { void operator() (LilvNodes* nodes) const { lilv_nodes_free (nodes); } };
using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

float floatOrZero (const LilvNode* node)
{
    // An integer value is converted to float; a missing or non-numeric value reads as 0.
    return node != nullptr && lilv_node_is_float (node) ? lilv_node_as_float (node)
         : node != nullptr && lilv_node_is_int (node)   ? (float) lilv_node_as_int (node)
                                                        : 0.0f;
}
} // namespace

Lv2TestHost::Lv2TestHost (const std::string& bundlePath, const std::string& pluginUri)
    : world (lilv_world_new())
{
    // The bundle URI must be a directory URI ending in a slash: "/x/y.lv2" becomes "/x/y.lv2/".
    const auto directory = bundlePath.back() == '/' ? bundlePath : bundlePath + "/";
    Node bundle { lilv_new_file_uri (world, nullptr, directory.c_str()) };
    lilv_world_load_bundle (world, bundle.get());

    Node uri { lilv_new_uri (world, pluginUri.c_str()) };
    // plugin stays null when the URI is not in the bundle, and instantiate then returns false.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
}

Lv2TestHost::~Lv2TestHost()
{
    // The instance is deactivated before it is freed, and the world is freed last because the
    // plug-in and the instance come from it.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

std::vector<std::string> Lv2TestHost::pluginUrisInBundle() const
{
    std::vector<std::string> uris;
    const auto* plugins = lilv_world_get_all_plugins (world);

    // Only this one bundle is loaded into the world, so these are the plug-ins that bundle holds.
    LILV_FOREACH (plugins, i, plugins)
        uris.emplace_back (lilv_node_as_uri (lilv_plugin_get_uri (lilv_plugins_get (plugins, i))));

    return uris;
}

std::vector<std::string> Lv2TestHost::missingRequiredFeatures() const
{
    // The same four features that createFeatures hands to the plug-in.
    const std::vector<std::string> provided { LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                                              LV2_BUF_SIZE__boundedBlockLength };
    std::vector<std::string> missing;
    Nodes required { lilv_plugin_get_required_features (plugin) };

    LILV_FOREACH (nodes, i, required.get())
    {
        const std::string feature = lilv_node_as_uri (lilv_nodes_get (required.get(), i));

        if (std::find (provided.begin(), provided.end(), feature) == provided.end())
            missing.push_back (feature);
    }

    return missing;
}

std::vector<Lv2Parameter> Lv2TestHost::parameters() const
{
    Node writable { lilv_new_uri (world, LV2_PATCH__writable) };
    Node label { lilv_new_uri (world, LILV_NS_RDFS "label") };
    Node minimum { lilv_new_uri (world, LV2_CORE__minimum) };
    Node maximum { lilv_new_uri (world, LV2_CORE__maximum) };
    Node defaultValue { lilv_new_uri (world, LV2_CORE__default) };

    std::vector<Lv2Parameter> result;
    // Parameters are the properties the plug-in lists as patch:writable; their label and range are
    // looked up in the world's data for each property.
    Nodes properties { lilv_plugin_get_value (plugin, writable.get()) };

    LILV_FOREACH (nodes, i, properties.get())
    {
        const auto* property = lilv_nodes_get (properties.get(), i);
        // Each lookup returns a freshly owned node, freed at the end of the expression or of the
        // iteration.
        const auto valueOf = [&] (const LilvNode* predicate) { return Node { lilv_world_get (world, property, predicate, nullptr) }; };

        const auto name = valueOf (label.get());
        result.push_back ({ lilv_node_as_uri (property),
                            name != nullptr ? lilv_node_as_string (name.get()) : "",
                            floatOrZero (valueOf (minimum.get()).get()),
                            floatOrZero (valueOf (maximum.get()).get()),
                            floatOrZero (valueOf (defaultValue.get()).get()) });
    }

    return result;
}

void Lv2TestHost::createFeatures (double sampleRate, uint32_t maximumBlockLength)
{
    // The values are kept in members because the options hand the plug-in pointers to them, which
    // must stay valid while the instance lives.
    maximumBlockLengthOption = (int32_t) maximumBlockLength;
    sampleRateOption = (float) sampleRate;

    const auto intType = mapper.map (LV2_ATOM__Int);
    const auto floatType = mapper.map (LV2_ATOM__Float);
    // The last entry, with all fields zero, ends the list as the options interface requires.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, mapper.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maximumBlockLengthOption },
        { LV2_OPTIONS_INSTANCE, 0, mapper.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minimumBlockLengthOption },
        { LV2_OPTIONS_INSTANCE, 0, mapper.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &sampleRateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    mapFeature = { LV2_URID__map, mapper.mapFeatureData() };
    unmapFeature = { LV2_URID__unmap, mapper.unmapFeatureData() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedBlockLengthFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The array ends in nullptr, as LV2 requires; these members must also outlive the instance.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockLengthFeature, nullptr };
}

bool Lv2TestHost::instantiate (double sampleRate, uint32_t maximumBlockLength)
{
    // Refuses a plug-in that was not found and a second instantiation.
    if (plugin == nullptr || instance != nullptr)
        return false;

    createFeatures (sampleRate, maximumBlockLength);
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    // When a port cannot be connected, the instance is kept but never activated.
    if (instance == nullptr || ! connectPorts (maximumBlockLength))
        return false;

    lilv_instance_activate (instance);
    return true;
}

bool Lv2TestHost::connectPorts (uint32_t maximumBlockLength)
{
    Node audioClass { lilv_new_uri (world, LV2_CORE__AudioPort) };
    Node controlClass { lilv_new_uri (world, LV2_CORE__ControlPort) };
    Node atomClass { lilv_new_uri (world, LV2_ATOM__AtomPort) };
    Node inputClass { lilv_new_uri (world, LV2_CORE__InputPort) };

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts);
    // lilv gives NaN for a port that has no default; such control ports start at 0.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    // One buffer per port index; atom ports leave theirs empty and use their own
    // AtomSequenceBuffer.
    portBuffers.assign (numPorts, {});

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass.get());
        void* location = nullptr;

        if (lilv_port_is_a (plugin, port, audioClass.get()))
        {
            // Sized for the largest block the instance was told about, so any run up to that
            // length fits.
            portBuffers[index].assign (maximumBlockLength, 0.0f);
            (isInput ? audioInputPorts : audioOutputPorts).push_back (index);
            location = portBuffers[index].data();
        }
        else if (lilv_port_is_a (plugin, port, controlClass.get()))
        {
            portBuffers[index].assign (1, std::isnan (defaults[index]) ? 0.0f : defaults[index]);
            location = portBuffers[index].data();

            if (isInput)
                inputControlPortsBySymbol[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = index;
        }
        else if (lilv_port_is_a (plugin, port, atomClass.get()))
        {
            auto& buffer = isInput ? atomInput : atomOutput;

            if (buffer != nullptr)
                return false; // one control stream each way is all this host drives

            buffer = std::make_unique<AtomSequenceBuffer> (mapper, atomBufferBytes);
            location = buffer->data();
        }

        // A port of any other class is connected to nullptr.
        lilv_instance_connect_port (instance, index, location);
    }

    return true;
}

void Lv2TestHost::queueParameterChange (const std::string& parameterUri, float value)
{
    pendingParameterChanges.emplace_back (mapper.map (parameterUri), value);
}

std::map<std::string, float> Lv2TestHost::run (uint32_t numFrames)
{
    // Even with no queued changes this rewrites the input as an empty sequence, so the previous
    // run's messages are not sent again.
    if (atomInput != nullptr)
        atomInput->writePatchSets (pendingParameterChanges);

    pendingParameterChanges.clear();

    // Offered again before every run, because the plug-in replaced the Chunk with its sequence on
    // the last one.
    if (atomOutput != nullptr)
        atomOutput->offerAsOutputSpace();

    lilv_instance_run (instance, numFrames);

    std::map<std::string, float> reported;

    if (atomOutput != nullptr)
        for (const auto& [property, value] : atomOutput->readPatchSets())
            if (const auto* uri = mapper.unmap (property))
                reported[uri] = value;

    return reported;
}

const float* Lv2TestHost::inputControlValue (const char* portSymbol) const
{
    const auto port = inputControlPortsBySymbol.find (portSymbol);
    // Points into the live port buffer, so each save reads the current value; a symbol that is not
    // an input control port gives nullptr.
    return port != inputControlPortsBySymbol.end() ? portBuffers[port->second].data() : nullptr;
}

Lv2TestHost::State Lv2TestHost::saveState()
{
    // A captureless lambda converts to lilv's C callback, and the host object comes back through
    // the user-data pointer, passed as this below.
    const auto portValue = [] (const char* symbol, void* host, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& self = *static_cast<Lv2TestHost*> (host);
        *size = sizeof (float);
        *type = self.mapper.map (LV2_ATOM__Float);
        return self.inputControlValue (symbol);
    };

    return State { lilv_state_new_from_instance (plugin, instance, mapper.mapFeatureData(),
                                                 nullptr, nullptr, nullptr, nullptr,
                                                 portValue, this, 0, features.data()) };
}

void Lv2TestHost::restoreState (const LilvState& state)
{
    // Port values stay as they are: only the plug-in's own state is restored.
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features.data());
}
