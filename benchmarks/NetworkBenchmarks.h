#pragma once

/** Registers the network benchmarks (see NetworkSummaryReporter for their
    summary). Called from main rather than at static initialisation, since
    they read a model document through JUCE. */
void registerNetworkBenchmarks();
