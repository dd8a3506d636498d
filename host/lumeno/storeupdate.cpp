#include "storeupdate.h"

#include <exception>
#include <string>

#include "cli.h"
#include "platform/store.h"

namespace lumeno {

void UpdateStore(const std::function<void()>& body)
{
    std::string reason;
    if (!platform::Store::Get(&reason)) throw Failure(reason);
    // Exceptions stay on this side of the platform library: body's is caught, the transaction
    // rolled back, and the exception thrown again here.
    std::exception_ptr thrown;
    const bool committed = platform::StoreTransaction([&] {
        try {
            body();
            return true;
        } catch (...) {
            thrown = std::current_exception();
            return false;
        }
    });
    if (thrown) std::rethrow_exception(thrown);
    if (!committed) throw Failure("the store cannot be written (another program holds it, or it is damaged)");
}

}  // namespace lumeno
