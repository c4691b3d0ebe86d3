#!/usr/bin/python3
"""Streams frames from a camera and writes the last one as a PNG file.

The same as capture.c, from Python: the camera SDK loaded with ctypes, the
frames handled with NumPy, the PNG file written with Pillow. Lists the
cameras, opens the first one (or the one --id names), sets a resolution and
an exposure time when asked, streams --frames frames by pull with a wait (or,
with --push, by push callback), prints a line per second with the frames
received, the frame rate and the frames lost, and writes the last frame.

Frames lost: the simulated camera draws its frame number into the upper left
corner of every frame (a row of blocks, bright for a 1, and below it the same
blocks inverted), so a gap between two numbers read is a lost frame. Frames
without that strip count no loss ("lost -").

Exit codes: 0 done, 1 a camera or file operation failed, 2 a bad command
line. Every failure prints one line naming what failed and its code.
"""
import argparse
import ctypes
import sys
import threading
import time

import numpy as np
from PIL import Image

WINDOWS = sys.platform == "win32"
DEFAULT_LIBRARY = "brisomatcam.dll" if WINDOWS else "libbrisomatcam_linux.so"
# Texts of ids and names: wide on Windows, narrow elsewhere.
Char = ctypes.c_wchar if WINDOWS else ctypes.c_char
CALLBACK = ctypes.WINFUNCTYPE if WINDOWS else ctypes.CFUNCTYPE
HRESULT = ctypes.c_int32

S_OK = 0
E_PENDING = -0x7FFFFFF6        # 0x8000000A
E_TIMEOUT = -0x7FFEFEE1        # 0x8001011F
OPTION_FRONTEND_OVERFLOW = 0x84
OPTION_BACKEND_OVERFLOW = 0x85
# Events of the pull callback.
EVENT_ERROR = 0x80
EVENT_DISCONNECTED = 0x81
EVENT_NOFRAMETIMEOUT = 0x82
STREAM_ENDED = 1  # the empty push callback: the event with the reason follows
EVENT_TEXTS = {
    EVENT_DISCONNECTED: "the camera was disconnected",
    EVENT_NOFRAMETIMEOUT: "no frame came within the camera's time-out",
}


class Resolution(ctypes.Structure):
    _fields_ = [("width", ctypes.c_uint), ("height", ctypes.c_uint)]


class ModelV2(ctypes.Structure):
    _fields_ = [("name", ctypes.POINTER(Char)), ("flag", ctypes.c_ulonglong), ("maxspeed", ctypes.c_uint),
                ("preview", ctypes.c_uint), ("still", ctypes.c_uint), ("maxfanspeed", ctypes.c_uint),
                ("ioctrol", ctypes.c_uint), ("pixelwidth", ctypes.c_float), ("pixelheight", ctypes.c_float),
                ("res", Resolution * 16)]


class DeviceV2(ctypes.Structure):
    _fields_ = [("displayname", Char * 64), ("id", Char * 64), ("model", ctypes.POINTER(ModelV2))]


_FRAME_FIELDS = [
    ("width", ctypes.c_uint32), ("height", ctypes.c_uint32), ("flag", ctypes.c_uint32), ("seq", ctypes.c_uint32),
    ("timestamp", ctypes.c_uint64), ("chunkA", ctypes.c_uint32), ("chunkB", ctypes.c_uint32),
    ("chunkC", ctypes.c_uint16), ("chunkD", ctypes.c_uint16), ("reserved36", ctypes.c_uint32),
    ("reserved40", ctypes.c_uint32), ("lum", ctypes.c_uint32), ("fv", ctypes.c_uint64), ("chunkE", ctypes.c_uint64),
    ("chunkF", ctypes.c_uint32), ("chunkG", ctypes.c_uint32), ("utcstart", ctypes.c_uint64),
    ("utcend", ctypes.c_uint64), ("longitude", ctypes.c_int32), ("latitude", ctypes.c_int32),
    ("altitude", ctypes.c_int32), ("satellite", ctypes.c_uint16), ("reserved102", ctypes.c_uint16),
]


class FrameInfoV4(ctypes.Structure):
    _fields_ = _FRAME_FIELDS


class FrameHeader(ctypes.Structure):
    _fields_ = _FRAME_FIELDS + [("chunkH", ctypes.c_uint32), ("chunkI", ctypes.c_uint32)]


PullCallback = CALLBACK(None, ctypes.c_uint, ctypes.c_void_p)
PushCallback = CALLBACK(None, ctypes.c_void_p, ctypes.POINTER(FrameHeader), ctypes.c_int, ctypes.c_void_p)

# name: result type, argument types
SIGNATURES = {
    "Brisomatcam_Version": (ctypes.c_wchar_p if WINDOWS else ctypes.c_char_p, []),
    "Brisomatcam_EnumV2": (ctypes.c_uint, [ctypes.POINTER(DeviceV2)]),
    "Brisomatcam_Open": (ctypes.c_void_p, [ctypes.POINTER(Char)]),
    "Brisomatcam_Close": (None, [ctypes.c_void_p]),
    "Brisomatcam_get_ResolutionNumber": (HRESULT, [ctypes.c_void_p]),
    "Brisomatcam_get_Resolution": (HRESULT, [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]),
    "Brisomatcam_put_eSize": (HRESULT, [ctypes.c_void_p, ctypes.c_uint]),
    "Brisomatcam_get_Size": (HRESULT, [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
    "Brisomatcam_put_AutoExpoEnable": (HRESULT, [ctypes.c_void_p, ctypes.c_int]),
    "Brisomatcam_put_ExpoTime": (HRESULT, [ctypes.c_void_p, ctypes.c_uint]),
    "Brisomatcam_StartPullModeWithCallback": (HRESULT, [ctypes.c_void_p, PullCallback, ctypes.c_void_p]),
    "Brisomatcam_WaitImageV4": (HRESULT, [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_int, ctypes.POINTER(FrameInfoV4)]),
    "Brisomatcam_StartPushModeV4": (HRESULT, [ctypes.c_void_p, PushCallback, ctypes.c_void_p, PullCallback,
                                              ctypes.c_void_p]),
    "Brisomatcam_Stop": (HRESULT, [ctypes.c_void_p]),
    "Brisomatcam_get_Option": (HRESULT, [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_int)]),
    "Brisomatcam_log_File": (HRESULT, [ctypes.POINTER(Char)]),
    "Brisomatcam_log_Level": (HRESULT, [ctypes.c_int]),
}


class Failure(Exception):
    """One failure line; the exit code."""

    def __init__(self, text, code=1):
        super().__init__(text)
        self.code = code


def failed_call(name, hr):
    return Failure(f"{name} failed: 0x{hr & 0xFFFFFFFF:08X}")


def check(name, hr):
    if hr < 0:
        raise failed_call(name, hr)
    return hr


def text_of(chars):
    """An id or name field as a Python string."""
    return chars if WINDOWS else chars.decode("utf-8", "replace")


def sdk_text(text):
    """A Python string as the SDK's text type."""
    return ctypes.create_unicode_buffer(text) if WINDOWS else ctypes.create_string_buffer(text.encode())


def load_sdk(name):
    try:
        lib = (ctypes.WinDLL if WINDOWS else ctypes.CDLL)(name)
    except OSError as e:
        raise Failure(f"cannot load {name}: {e}")
    for function, (result, arguments) in SIGNATURES.items():
        try:
            f = getattr(lib, function)
        except AttributeError:
            raise Failure(f"{name} lacks {function}")
        f.restype, f.argtypes = result, arguments
    return lib


def read_frame_number(image):
    """The frame number an RGB image (rows top-down) shows, or None: 24 blocks
    of side max(4, 2 x min(width / 160, height / 120)) from (block, block),
    the bits' row above their complements' row."""
    height, width = image.shape[:2]
    block = max(4, 2 * min(width // 160, height // 120))
    if block + 24 * block > width or 3 * block > height:
        return None
    q = block // 4
    # Mean of the three samples' sum over the middle of every block of a row.
    def levels(top):
        rows = image[top + q:top + block - q, block:block + 24 * block].astype(np.int64).sum(axis=2)
        cells = rows.reshape(rows.shape[0], 24, block)[:, :, q:block - q]
        n = cells.shape[0] * cells.shape[2]
        return (cells.sum(axis=(0, 2)) + n // 2) // n
    diff = levels(block) - levels(2 * block)
    largest = np.abs(diff).max()
    if largest == 0 or (2 * np.abs(diff) < largest).any():
        return None
    return int(sum(1 << bit for bit in range(24) if diff[bit] > 0))


class Stream:
    """The frames received: counted, their numbers read, the last one kept."""

    def __init__(self, width, height, wanted):
        self.width, self.height, self.wanted = width, height, wanted
        self.stride = (width * 3 + 3) & ~3
        self.frames = 0
        self.lost = 0
        self.last_number = None
        self.last = None          # the last frame, RGB rows top-down
        self.event = 0            # what ended the stream, or 0
        self.resized = False
        self.lock = threading.Lock()

    def take(self, data, width, height):
        """One frame as the SDK delivers it: 24-bit B, G, R, rows bottom-up."""
        if (width, height) != (self.width, self.height):
            self.resized = True
            return
        rows = np.frombuffer(data, np.uint8, self.stride * height).reshape(height, self.stride)
        image = rows[::-1, :width * 3].reshape(height, width, 3)[:, :, ::-1]
        number = read_frame_number(image)
        with self.lock:
            if number is not None:
                if self.last_number is not None:
                    gap = (number - self.last_number) & 0xFFFFFF
                    if 1 < gap < 0x800000:
                        self.lost += gap - 1
                self.last_number = number
            self.last = image.copy()
            self.frames += 1

    def on_event(self, event, ctx):
        if event in (EVENT_ERROR, EVENT_DISCONNECTED, EVENT_NOFRAMETIMEOUT):
            with self.lock:
                if self.event in (0, STREAM_ENDED):
                    self.event = event

    def on_push(self, data, header, snap, ctx):
        if not data or not header:
            with self.lock:
                self.event = self.event or STREAM_ENDED
            return
        if snap or self.frames >= self.wanted:
            return
        h = header.contents
        self.take(ctypes.string_at(data, self.stride * h.height), h.width, h.height)

    def end_failure(self):
        """The failure an event (or the empty push) announced."""
        for _ in range(50):  # the event with the reason comes right after the empty push
            if self.event != STREAM_ENDED:
                break
            time.sleep(0.02)
        if self.event == STREAM_ENDED:
            return Failure(f"the stream ended after {self.frames} frames")
        text = EVENT_TEXTS.get(self.event, "the stream ended with an error")
        return Failure(f"{text} after {self.frames} frames (event 0x{self.event:02X})")


def lost_text(sdk, h, stream):
    """Frames lost from the frame numbers, else from the library's overflow
    counters where it keeps them, else unknown."""
    if stream.last_number is not None:
        return str(stream.lost)
    front, back = ctypes.c_int(), ctypes.c_int()
    if (sdk.Brisomatcam_get_Option(h, OPTION_FRONTEND_OVERFLOW, ctypes.byref(front)) >= 0
            and sdk.Brisomatcam_get_Option(h, OPTION_BACKEND_OVERFLOW, ctypes.byref(back)) >= 0):
        return str(front.value + back.value)
    return "-"


def progress(sdk, h, stream, when, frames, seconds):
    rate = frames / seconds if seconds > 0 else 0.0
    print(f"{when}: frames {frames}, {rate:.1f} fps, lost {lost_text(sdk, h, stream)}", flush=True)


def set_resolution(sdk, h, width, height):
    count = check("Brisomatcam_get_ResolutionNumber", sdk.Brisomatcam_get_ResolutionNumber(h))
    offered = []
    for i in range(count):
        w, ht = ctypes.c_int(), ctypes.c_int()
        check("Brisomatcam_get_Resolution", sdk.Brisomatcam_get_Resolution(h, i, ctypes.byref(w), ctypes.byref(ht)))
        if (w.value, ht.value) == (width, height):
            check("Brisomatcam_put_eSize", sdk.Brisomatcam_put_eSize(h, i))
            return
        offered.append(f"{w.value}x{ht.value}")
    raise Failure(f"the camera offers no resolution {width}x{height} (it offers {', '.join(offered)})")


def run_stream(sdk, h, args, stream):
    # The callbacks stay referenced until the stream has stopped.
    on_event = PullCallback(stream.on_event)
    on_push = PushCallback(stream.on_push)
    if args.push:
        check("Brisomatcam_StartPushModeV4", sdk.Brisomatcam_StartPushModeV4(h, on_push, None, on_event, None))
    else:
        check("Brisomatcam_StartPullModeWithCallback", sdk.Brisomatcam_StartPullModeWithCallback(h, on_event, None))
    buffer = ctypes.create_string_buffer(stream.stride * stream.height)
    info = FrameInfoV4()
    start = mark = last_frame_at = time.monotonic()
    marked = seconds = seen = 0
    try:
        while stream.frames < stream.wanted:
            if stream.event:
                raise stream.end_failure()
            if stream.resized:
                raise Failure(f"a frame came at another size than {stream.width}x{stream.height}")
            if args.push:
                time.sleep(0.02)
            else:
                # Waits in slices, so that an event and the second's line are seen.
                hr = sdk.Brisomatcam_WaitImageV4(h, 100, buffer, 0, 24, 0, ctypes.byref(info))
                if hr == S_OK:
                    stream.take(buffer.raw, info.width, info.height)
                elif hr not in (E_TIMEOUT, E_PENDING):
                    # A stream that ended refuses pulls; its event says why.
                    for _ in range(50):
                        if stream.event:
                            raise stream.end_failure()
                        time.sleep(0.02)
                    raise failed_call("Brisomatcam_WaitImageV4", hr)
            now = time.monotonic()
            if stream.frames != seen:
                seen, last_frame_at = stream.frames, now
            elif (now - last_frame_at) * 1000 >= args.wait:
                raise Failure(f"no frame within {args.wait} ms after {stream.frames} frames: "
                              f"0x{E_TIMEOUT & 0xFFFFFFFF:08X}")
            if now - mark >= 1.0:
                seconds += 1
                progress(sdk, h, stream, f"{seconds} s", stream.frames - marked, now - mark)
                marked, mark = stream.frames, now
    except Failure:
        sdk.Brisomatcam_Stop(h)
        raise
    elapsed = time.monotonic() - start
    check("Brisomatcam_Stop", sdk.Brisomatcam_Stop(h))
    progress(sdk, h, stream, "done", stream.frames, elapsed)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        print(f"capture.py: {message} (see --help)", file=sys.stderr)
        sys.exit(2)


def resolution(text):
    width, x, height = text.partition("x")
    if not x or not width.isdigit() or not height.isdigit() or int(width) == 0 or int(height) == 0:
        raise argparse.ArgumentTypeError(f"wants WIDTHxHEIGHT: {text}")
    return int(width), int(height)


def count(low, high):
    def parse(text):
        if not text.isdigit() or not low <= int(text) <= high:
            raise argparse.ArgumentTypeError(f"wants a number from {low} to {high}: {text}")
        return int(text)
    return parse


def parse_args(argv):
    p = Parser(prog="capture.py", description="Streams frames from a camera and writes the last one as a PNG file.")
    p.add_argument("-i", "--id", help="the camera to open, an id --list shows (default: the first)")
    p.add_argument("-n", "--frames", type=count(1, 10**9), default=100, help="frames to stream (default 100)")
    p.add_argument("-r", "--resolution", type=resolution, metavar="WxH",
                   help="a resolution the camera offers (default: the camera's)")
    p.add_argument("-e", "--exposure", type=count(1, 0x7FFFFFFF), metavar="US",
                   help="exposure time in microseconds (default: the camera's)")
    p.add_argument("-o", "--output", default="capture.png", metavar="FILE",
                   help="the PNG file of the last frame (default capture.png)")
    p.add_argument("-p", "--push", action="store_true", help="frames by push callback (default: pulled, with a wait)")
    p.add_argument("-w", "--wait", type=count(1, 3600000), default=5000, metavar="MS",
                   help="longest wait for a frame (default 5000)")
    p.add_argument("-l", "--list", action="store_true", help="list the cameras and end")
    p.add_argument("--library", default=DEFAULT_LIBRARY, metavar="FILE",
                   help=f"the SDK to load (default {DEFAULT_LIBRARY}, found by name)")
    p.add_argument("--log", metavar="FILE", help="write the SDK's log to FILE")
    return p.parse_args(argv)


def capture(args):
    sdk = load_sdk(args.library)
    print("brisomatcam " + text_of(sdk.Brisomatcam_Version()))
    if args.log:
        check("Brisomatcam_log_File", sdk.Brisomatcam_log_File(sdk_text(args.log)))
        check("Brisomatcam_log_Level", sdk.Brisomatcam_log_Level(2))

    # The list holds up to 128 cameras; the count may be larger.
    devices = (DeviceV2 * 128)()
    listed = min(sdk.Brisomatcam_EnumV2(devices), 128)
    cameras = {text_of(d.id): text_of(d.displayname) for d in devices[:listed]}
    if args.list:
        print(f"{listed} camera{'' if listed == 1 else 's'}")
        for camera_id, name in cameras.items():
            print(f"  {name}  id {camera_id}")
        return
    if args.id is None and not cameras:
        raise Failure("no camera found")
    camera_id = args.id if args.id is not None else next(iter(cameras))
    # The library opens a camera object for any id of a known model; the
    # device itself is opened then, and a start fails when it is not there.
    # An id the list does not show is refused before.
    if camera_id not in cameras:
        raise Failure(f'Brisomatcam_EnumV2 lists no camera with the id "{camera_id}" (see --list)')
    h = sdk.Brisomatcam_Open(sdk_text(camera_id))
    if not h:
        raise Failure(f'Brisomatcam_Open("{camera_id}") failed')
    try:
        print(f"camera {cameras[camera_id]} (id {camera_id})")
        if args.resolution:
            set_resolution(sdk, h, *args.resolution)
        if args.exposure is not None:
            check("Brisomatcam_put_AutoExpoEnable", sdk.Brisomatcam_put_AutoExpoEnable(h, 0))
            check("Brisomatcam_put_ExpoTime", sdk.Brisomatcam_put_ExpoTime(h, args.exposure))
        w, ht = ctypes.c_int(), ctypes.c_int()
        check("Brisomatcam_get_Size", sdk.Brisomatcam_get_Size(h, ctypes.byref(w), ctypes.byref(ht)))
        stream = Stream(w.value, ht.value, args.frames)
        how = "push" if args.push else "pull"
        print(f"streaming {stream.width}x{stream.height} RGB24 by {how}, {args.frames} frames", flush=True)
        run_stream(sdk, h, args, stream)
        try:
            Image.fromarray(stream.last, "RGB").save(args.output, "PNG")
        except OSError as e:
            raise Failure(f"cannot write {args.output}: {e}")
        print(f"wrote {args.output}")
    finally:
        sdk.Brisomatcam_Close(h)


def main(argv):
    args = parse_args(argv)
    try:
        capture(args)
    except Failure as f:
        print(f"capture.py: {f}", file=sys.stderr)
        return f.code
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
