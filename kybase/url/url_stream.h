// KyIUrlStream: an input stream on a URL ("http://host/path", "ftp://user:pass@host/path",
// "file:path"), on a plain file name, or on a caller's stream. Data that starts like a
// gzip file or a zip archive is inflated on the way (a zip gives its first entry), so
// readers see the decoded bytes whatever the source.
//
// By default every byte delivered is kept, so that the stream can seek backwards even
// over data that came from a network connection. Seeks from the beginning and from the
// current position read on as far as needed; a seek from the end goes to the end of
// what has been read so far. The hint kReadOnce gives that up: memory stays at one
// chunk and every seek fails. The stream sets kReadOnce by itself when the kept data
// would pass 2^31 - 1 bytes, and then reads on without losing anything.
//
// Ports in URLs are read past and never used: HTTP always goes to port 80, FTP to 21.
// HTTP is one HTTP/1.0 GET whose status is not judged (a 404 page reads like any body);
// FTP logs in only when the URL has a user, and retrieves in active mode.
//
// Failure: nothing is thrown and nothing printed. A source that cannot be opened, or
// whose first read brings nothing (an empty file, a reply without a body), leaves the
// stream with its failbit set; a failure while streaming reads as end of file. Network
// waits are bounded: about 20 seconds of silence end a read or an open.
//
// Ownership: the stream owns its buffer; it owns a caller's stream given by pointer and
// deletes it, but not one given by reference. Threads: none; streams share the
// character pool, so even separate streams must stay on one thread.
#ifndef KYBASE_URL_URL_STREAM_H
#define KYBASE_URL_URL_STREAM_H

#include <istream>

#include "kybase/core/export.h"

class KyUrlBuf;

/// An input stream on a URL, a file or a caller's stream, inflating gzip and zip data;
/// see the family page.
class KY_EXPORT KyIUrlStream : public std::istream {
 public:
  /// How the stream may use memory.
  enum StreamHint {
    kNoHints = 0,  ///< every byte is kept, so seeks work
    /// The input is read once, from start to end: nothing is kept, seeks fail.
    kReadOnce = 1
  };

  /// A stream on the URL or file `name`. `binary` has no effect on this platform; it is
  /// kept for callers that pass it.
  explicit KyIUrlStream(const char* name, bool binary = true);
  /// A stream reading from the caller's `stream`, which stays the caller's.
  explicit KyIUrlStream(std::istream& stream);
  /// A stream reading from `stream`, which it owns and deletes.
  explicit KyIUrlStream(std::istream* stream);
  /// Closes the source and frees the buffer.
  ~KyIUrlStream() override;

  /// A stream owns its source.
  KyIUrlStream(const KyIUrlStream&) = delete;
  /// A stream owns its source.
  KyIUrlStream& operator=(const KyIUrlStream&) = delete;

  /// True for a name that starts with "http:", "ftp:" or "file:" (exact case) and has
  /// something behind the colon; what follows is not examined.
  static bool IsAnURL(const char* name);

  /// The HTTP response header as received, from the status line on; null for other
  /// sources, for a reply without a status line, and for a stream that failed to open.
  const char* getHeader() const;

  /// Plain input is read in chunks that double from 4096 bytes while they are not above
  /// this limit (262144 at first, so chunks reach 524288); compressed input is read in
  /// chunks of 4096.
  unsigned long getBufferLimit() const;
  /// Sets the limit of the plain chunks (see getBufferLimit()).
  void setBufferLimit(unsigned long limit);

  /// The hints in force.
  KyIUrlStream::StreamHint getHints();
  /// Sets the hints: from the next chunk on, kReadOnce keeps nothing more and seeks fail.
  void setHints(KyIUrlStream::StreamHint hints);

 private:
  KyUrlBuf* buffer;
};

#endif  // KYBASE_URL_URL_STREAM_H
