#pragma once

#include "production/store/RecordsStore.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>

#include <memory>

// What the actions of `quilmar-cli records` share: their options, the store they open, and how a
// record or a pair's state is shown.
namespace RecordsOptions {

QString option(const char* name);
// The store --records (or the environment, or the default) names; a password written on the
// command line is warned of once.
RecordsAddress storeAddress(const QCommandLineParser& parser);
// A WorkflowError (input) for the store "none".
std::unique_ptr<RecordsStore> openStore(const RecordsAddress& address, RecordsStore::Access access);
// The line name an action writes under: --line, else the host's.
QString lineOption(const QCommandLineParser& parser);
// Four hex digits, as the plan and the window take a module or network ID.
QString idOption(const QString& name, const QString& text);
std::optional<QString> networkOption(const QCommandLineParser& parser);

QJsonObject recordJson(const ProductionRecord& record);
QString recordLine(const ProductionRecord& record);
// "0001/1000 in doubt since …, line L1, port P, plan line 5", in the operator's language.
QString pairLine(const PairHolding& pair);
QJsonObject pairJson(const PairHolding& pair);

} // namespace RecordsOptions
