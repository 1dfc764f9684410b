// The module's side: everything in the module is hidden except this table, so its functions never bind to the
// executable's forwarders of the same names.
#include "ondemand/OnDemand.h"

#include "output/RepaymentPrint.h"

extern "C" __attribute__((visibility("default"))) const ondemand::Table* vimbrel_ondemand_table()
{
    static const ondemand::Table table{
        &network::get,
        &network::post,
        &network::waitFor,
        &network::config,
        &network::serverUrl,
        &network::isServerUrl,
        [](network::Reply* reply) { reply->abort(); },
        &output::printRepaymentList,
        &output::editStoredPageSetup,
    };
    return &table;
}
