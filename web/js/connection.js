// The page's one WebSocket to the table server (docs/protocol.md): JSON
// messages of version 1, sent as they come, and a new connection after a
// drop (a reload, a restarted server), told to the page so that it joins
// its seat again with its token.

export const PROTOCOL_VERSION = 1;
const RETRY_MS = [250, 500, 1000, 2000];

/**
 * @typedef {{ type: string, [field: string]: any }} Message
 */

export class Connection {
    /**
     * @param {string} url  ws:// or wss:// URL of the server's /ws
     * @param {{ open: () => void, message: (m: Message) => void, closed: () => void }} handlers
     */
    constructor(url, handlers) {
        this.url = url;
        this.handlers = handlers;
        /** @type {WebSocket | null} */
        this.socket = null;
        this.attempt = 0;
        this.connect();
    }

    connect() {
        const socket = new WebSocket(this.url);
        this.socket = socket;
        socket.onopen = () => {
            this.attempt = 0;
            this.handlers.open();
        };
        socket.onmessage = (event) => {
            if (typeof event.data !== "string") return;
            let message;
            try {
                message = JSON.parse(event.data);
            } catch {
                console.warn("a message that is no JSON:", event.data);
                return;
            }
            if (message && typeof message === "object" && message.v === PROTOCOL_VERSION) this.handlers.message(message);
        };
        socket.onclose = () => {
            if (this.socket !== socket) return;
            this.socket = null;
            this.handlers.closed();
            const wait = RETRY_MS[Math.min(this.attempt, RETRY_MS.length - 1)];
            this.attempt += 1;
            setTimeout(() => this.connect(), wait);
        };
    }

    get open() {
        return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
    }

    /**
     * Sends a message; false when there is no open connection (the page
     * sends again what it needs once the connection is back).
     * @param {string} type
     * @param {object} [fields]
     */
    send(type, fields = {}) {
        if (!this.socket || this.socket.readyState !== WebSocket.OPEN) return false;
        this.socket.send(JSON.stringify({ v: PROTOCOL_VERSION, type, ...fields }));
        return true;
    }
}

/** The server's WebSocket URL for a page served by it. */
export function serverUrl(/** @type {Location} */ location) {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    return `${scheme}//${location.host}/ws`;
}
