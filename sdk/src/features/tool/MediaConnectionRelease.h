#pragma once

namespace Quor {

class HttpConnection;

// Lets go of a media connection: its upper link is cleared and no event of it is left running in the
// owner; it is destroyed here when its owner deletes it (the handler has let go of a lost connection), else
// left to the pool to close and destroy.
void releaseMediaConnection(HttpConnection* connection);

} // namespace Quor
