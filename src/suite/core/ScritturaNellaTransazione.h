#pragma once
// A scope in which the writes of result sets (GestRec::AggiornaRec and CancellaRec) made while
// the connection has a transaction open run in that transaction directly instead of in a level
// of their own. For a caller that undoes its whole transaction level whenever a step fails (a
// posting run, one line per transaction), it saves two statements per write; a failed write then
// leaves the transaction to be rolled back, not usable. Per thread; scopes nest.
namespace ScritturaNellaTransazione {

class Ambito {
public:
    Ambito();
    ~Ambito();
    Ambito(const Ambito &) = delete;
    Ambito &operator=(const Ambito &) = delete;
};

// Whether a scope is open on this thread.
bool attiva();

}  // namespace ScritturaNellaTransazione
