#pragma once

#include <QStringList>

#include <memory>

class PortMapping;
class StopSignals;

// The commands of quilmar-cli. Each takes its own arguments (after the command's name), prints
// its result, and returns the exit code; a failure is a WorkflowError or Interrupted.
struct CommandEnvironment {
    std::shared_ptr<const PortMapping> mapping; // what "COMn" names
    StopSignals& stopSignals;
};

int queryCommand(const QStringList& arguments, const CommandEnvironment& environment);
int versionCommand(const QStringList& arguments, const CommandEnvironment& environment);
int resetCommand(const QStringList& arguments, const CommandEnvironment& environment);
int setCommand(const QStringList& arguments, const CommandEnvironment& environment);
int sendCommand(const QStringList& arguments, const CommandEnvironment& environment);
int explainCommand(const QStringList& arguments, const CommandEnvironment& environment);
int checksumCommand(const QStringList& arguments, const CommandEnvironment& environment);
int portsCommand(const QStringList& arguments, const CommandEnvironment& environment);
int discoverCommand(const QStringList& arguments, const CommandEnvironment& environment);
int batchCommand(const QStringList& arguments, const CommandEnvironment& environment);
int linkTestCommand(const QStringList& arguments, const CommandEnvironment& environment);
int recordsCommand(const QStringList& arguments, const CommandEnvironment& environment);
