#pragma once

#include <QString>

namespace hostdb {

// An NF-e of the earlier layout (3.10) the demo's document manager serves by
// its key: EMBALAGENS PANTANAL's (supplier 102) to company 1, whose two
// first products the supplier's codes already map. Typing the key in "Dados
// XML" opens the second-generation mapping form on it.
QString chaveDemoNFe310();
QString demoNFe310();

} // namespace hostdb
