#pragma once
// The program's network and printing code lives in a module of its own (vimbrel_netprint), which the
// executable loads the first time the user asks for something that needs it, so that Qt Network, Qt Print
// Support and the libraries behind them (Kerberos, proxy support, ...) are not part of every start. The
// executable defines the functions the rest of the program calls (network::get, output::printRepaymentList...)
// as forwarders to this table, which the module hands over. Tests and benchmarks link everything directly and
// never see the module.

#include "network/Network.h"
#include "output/RepaymentListContent.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace ondemand {

struct Table {
    network::Reply* (*get)(QObject* owner, const QUrl& url, const network::Options& options);
    network::Reply* (*post)(QObject* owner, const QUrl& url, const QByteArray& contentType, const QByteArray& body,
                            const network::Options& options);
    network::Result (*waitFor)(network::Reply* reply);
    network::Config& (*config)();
    QUrl (*serverUrl)(const QString& path, const QUrlQuery& query);
    bool (*isServerUrl)(const QUrl& url);
    void (*abort)(network::Reply* reply);
    void (*printRepaymentList)(const output::RepaymentListContent& list, const QString& amountPattern);
    void (*editStoredPageSetup)();
};

} // namespace ondemand

// The one symbol the module exports: its table.
#define VIMBREL_ONDEMAND_TABLE "vimbrel_ondemand_table"
